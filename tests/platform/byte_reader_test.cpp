#include <gtest/gtest.h>

#include "platform/byte_reader.h"

TEST(ByteReader, ReadsLittleEndianAndFailsPastTheEnd) {
  const std::uint8_t data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  CByteReader r(data, sizeof data);
  EXPECT_EQ(r.U16(), 0x0201);
  EXPECT_EQ(r.U32(), 0x06050403u);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.U32(), 0u);  // three bytes short: zero, failed, at the end
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(r.U8(), 0);

  CByteReader s(data, sizeof data);
  EXPECT_TRUE(s.Copy(nullptr, 0));  // an empty copy to an empty buffer is fine
  EXPECT_EQ(s.Bytes(3), std::string("\x01\x02\x03"));
  EXPECT_FALSE(s.Skip(5));
  EXPECT_FALSE(s.Ok());
  CByteReader t(data, sizeof data);
  EXPECT_FALSE(t.Seek(8));
  EXPECT_TRUE(CByteReader(data, sizeof data).Seek(7));
}
