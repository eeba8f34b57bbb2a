// vn-registry-ctl: sends one JSON line to the registry stand-in and prints its answer.

#include "registry_wire.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: vn-registry-ctl '<json line>'\n"
                     "  {\"op\":\"set\",\"key\":K,\"value\":V,\"type\":4,\"dword\":1}\n"
                     "  {\"op\":\"set\",\"key\":K,\"value\":V,\"type\":1,\"text\":\"...\"}\n"
                     "  {\"op\":\"set\",\"key\":K,\"value\":V,\"type\":N,\"hex\":\"...\"}\n"
                     "  {\"op\":\"delete\",\"key\":K,\"value\":V}  {\"op\":\"delete_key\",\"key\":K}\n"
                     "  {\"op\":\"create_key\",\"key\":K}  {\"op\":\"reset\"}  {\"op\":\"quit\"}\n");
        return argc == 2 ? 0 : 2;
    }
    const std::string reply = vn::winreg::exchange_line(argv[1]);
    if (reply.empty()) {
        std::fprintf(stderr, "vn-registry-ctl: stand-in not reachable\n");
        return 1;
    }
    std::printf("%s\n", reply.c_str());
    return 0;
}
