#pragma once
// Wake-up socket of the reactor: a non-blocking UDP socket on 127.0.0.1 that
// sends datagrams to itself, so any thread can cut a worker's wait short.

#include "plinth/crt_section.h"

#include <netinet/in.h>

#include <cstdint>

namespace tidestream {

class CUdpLoopback {
public:
    CUdpLoopback() = default;
    ~CUdpLoopback();
    CUdpLoopback(const CUdpLoopback&) = delete;
    CUdpLoopback& operator=(const CUdpLoopback&) = delete;

    bool Open() { return Create(); }
    // True when a socket exists, else creates one.
    bool EnsureOpen();
    bool Create();
    // Byte count sent; 0 without a socket, negative on error.
    int Send(const void* data, uint32_t length);
    // One datagram without waiting; negative on error (also "would block").
    int Receive(void* buffer, uint32_t size);
    // Up to `count` waiting 4-byte codes in one system call: each datagram's
    // code and byte count. Returns how many datagrams were read (0 without a
    // socket), negative on error (also "would block" with none waiting).
    int ReceiveCodes(uint32_t* codes, int* lengths, uint32_t count);
    int GetSocket();
    void Close();

private:
    plinth::CCrtSection lock_;
    int socket_ = -1;
    sockaddr_in bound_{};
};

} // namespace tidestream
