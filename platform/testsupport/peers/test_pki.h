#pragma once
// A test authority made in this test process, and the server certificates the peers present: the
// good one for "localhost" and 127.0.0.1, an expired one, one for another host name, and one for
// "localhost" from an authority nobody trusts.

#include <string>
#include <vector>

namespace vn::test::peers {

class TestPki {
 public:
  // Made on first use in a temporary folder that is removed at exit; throws std::runtime_error
  // when they cannot be made.
  static const TestPki& instance();

  const std::string& folder() const { return _folder; }
  // PEM files of the trusted authority.
  std::string caPem() const { return file("ca.pem"); }
  std::string caPemText() const;
  // DER bytes of the trusted authority's certificate.
  std::vector<unsigned char> caDer() const;

  // "<name>.pem" and "<name>.key": "localhost", "expired", "othername", "stranger".
  std::string certificate(const std::string& name) const { return file(name + ".pem"); }
  std::string key(const std::string& name) const { return file(name + ".key"); }

  std::string file(const std::string& name) const { return _folder + "/" + name; }

  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;
  ~TestPki();

 private:
  TestPki();
  std::string _folder;
};

// The openssl command.
std::string opensslProgram();

}  // namespace vn::test::peers
