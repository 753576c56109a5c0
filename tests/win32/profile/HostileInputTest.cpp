// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Files no program wrote: binary garbage, NUL bytes, huge lines and files. Reads give sensible
// values, writes add their entries, and every byte that was there stays.
#include <random>

#include <gtest/gtest.h>

#include "win32/profile/ProfileTestSupport.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::test {
namespace {

using namespace std::string_view_literals;

INT readInt(const std::string &file, const char *section, const char *key, INT fallback) {
    return static_cast<INT>(GetPrivateProfileIntA(section, key, fallback, file.c_str()));
}

std::string randomBytes(std::size_t size, unsigned seed) {
    // Weighted towards the bytes the parser looks at, so the garbage has structure to trip on.
    static constexpr std::string_view kInteresting = "[]=;\r\n \t\0\xEF\xBB\xBF";
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes) {
        const unsigned pick = generator();
        c = pick % 3 == 0 ? kInteresting[pick / 3 % kInteresting.size()]
                          : static_cast<char>(pick >> 8);
    }
    return bytes;
}

// Writes two entries into an existing file and checks they read back while the old bytes stay in
// front of them: the sections written here are not in the file, so they are appended.
void expectWritesKeepTheOldBytes(const std::string &file) {
    const std::string before = *readBytes(file);
    ASSERT_EQ(WritePrivateProfileStringA("EXPORT_SIZE", "X", "321", file.c_str()), TRUE);
    ASSERT_EQ(WritePrivateProfileStringA("CODEC", "3GPP", "1", file.c_str()), TRUE);
    EXPECT_EQ(readInt(file, "EXPORT_SIZE", "X", -1), 321);
    EXPECT_EQ(readInt(file, "CODEC", "3GPP", -1), 1);
    const std::string after = *readBytes(file);
    ASSERT_GE(after.size(), before.size());
    EXPECT_TRUE(after.compare(0, before.size(), before) == 0) << "old bytes kept in front";
}

TEST(HostileInput, BinaryGarbageReadsDefaultsAndKeepsItsBytes) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ScratchFolder scratch;
        const std::string file = scratch.file("garbage.ini");
        writeBytes(file, randomBytes(64 * 1024, seed));
        EXPECT_EQ(readInt(file, "EXPORT_SIZE", "X", -1), -1);
        expectWritesKeepTheOldBytes(file);
    }
}

TEST(HostileInput, NulBytesAreOrdinaryBytes) {
    ScratchFolder scratch;
    const std::string file = scratch.file("nul.ini");
    writeBytes(file, "[A]\nX=12\0junk\nY\0=5\n\0[B]\nZ=3\n[C\0]\nW=4\n"sv);
    EXPECT_EQ(readInt(file, "A", "X", -1), 12) << "the number ends at the NUL";
    EXPECT_EQ(readInt(file, "A", "Y", -1), -1) << "a NUL is part of the key's name";
    EXPECT_EQ(readInt(file, "B", "Z", -1), -1) << "a line starting with NUL is no header";
    EXPECT_EQ(readInt(file, std::string("C\0", 2).c_str(), "W", -1), -1);
    expectWritesKeepTheOldBytes(file);
}

TEST(HostileInput, VeryLongLinesAreReadWhole) {
    ScratchFolder scratch;
    const std::string file = scratch.file("long.ini");
    const std::string longComment = ";" + std::string(1 << 20, 'c') + "\n";
    std::string digits;
    for (int i = 0; i < (1 << 20) / 9; ++i)
        digits += "123456789";
    const std::string longNumber = "N=" + digits + "\n";
    const std::string longName = std::string(1 << 16, 'k') + "=8\n";
    writeBytes(file, longComment + "[A]\n" + longNumber + longName + "X=5\n");
    EXPECT_EQ(readInt(file, "A", "X", -1), 5);
    // The million digits taken modulo 2^32, as Windows wraps them one by one.
    EXPECT_EQ(static_cast<UINT>(readInt(file, "A", "N", -1)), 2214878997u);
    EXPECT_EQ(readInt(file, "A", std::string(1 << 16, 'K').c_str(), -1), 8);
    expectWritesKeepTheOldBytes(file);
}

TEST(HostileInput, ATwoMegabyteFileIsReadAndEditedInPlace) {
    ScratchFolder scratch;
    const std::string file = scratch.file("big.ini");
    std::string text;
    for (int section = 0; text.size() < 2 * 1024 * 1024; ++section) {
        text += "[S" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 20; ++key)
            text += "key" + std::to_string(key) + "=" + std::to_string(section * key) + "\r\n";
    }
    text += "[LAST]\r\nX=77\r\n";
    writeBytes(file, text);

    EXPECT_EQ(readInt(file, "last", "x", -1), 77);
    EXPECT_EQ(readInt(file, "S100", "key7", -1), 700);
    ASSERT_EQ(WritePrivateProfileStringA("S100", "key7", "1", file.c_str()), TRUE);
    const std::string edited =
        "[S100]\r\nkey0=0\r\nkey1=100\r\nkey2=200\r\nkey3=300\r\nkey4=400\r\n"
        "key5=500\r\nkey6=600\r\nkey7=";
    const std::size_t at = text.find(edited) + edited.size();
    text.replace(at, 3, "1");
    EXPECT_TRUE(*readBytes(file) == text) << "only the one value changed";
    expectWritesKeepTheOldBytes(file);
}

} // namespace
} // namespace veltrano::test
