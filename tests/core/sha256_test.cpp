// SHA-256 against the test vectors of FIPS 180-4's examples (NIST's
// "SHA256.pdf") and the long message of its validation suite.

#include <gtest/gtest.h>

#include "core/sha256.h"
#include "support/testsupport.h"

namespace trevo {
namespace {

TEST(Sha256, PublishedVectors) {
  const struct {
    std::string message, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the padding takes a second block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.message), c.digest) << c.message.size() << " bytes";
}

TEST(Sha256, FileInPiecesGivesTheDigestOfItsBytes) {
  test::TempDir dir;
  const std::string bytes(200000, 'x');  // more than one read
  test::WriteBytes(dir / "f.bin", bytes);
  EXPECT_EQ(FileSha256Hex(dir / "f.bin"), Sha256Hex(bytes));
  EXPECT_EQ(FileSha256Hex(dir / "missing.bin"), std::nullopt);
}

}  // namespace
}  // namespace trevo
