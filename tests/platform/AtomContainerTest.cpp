// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/QuickTime.h"

namespace {

// Builds small trees of typed, numbered atoms in a fresh container for each test and checks how
// they are found, counted, ordered and changed. Trees are made through insert, which itself
// expects success; calls meant to be refused go straight to the API. An atom value returned by
// insert serves as the parent for further atoms and as the key for reading data back with valueOf.
class AtomContainerTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a container that was never made.
    void SetUp() override { ASSERT_EQ(QTNewAtomContainer(&m_container), noErr); }
    void TearDown() override { EXPECT_EQ(QTDisposeAtomContainer(m_container), noErr); }

    // Index 0 appends after the atoms of the same type. Size 0 passes a null pointer and makes an
    // atom without data, as the parents here are; size must not exceed 4, because the data is the
    // four-byte value.
    QTAtom insert(QTAtom parent, QTAtomType type, QTAtomID id, short index = 0,
                  std::uint32_t value = 0, long size = 4) {
        QTAtom atom = 0;
        EXPECT_EQ(QTInsertChild(m_container, parent, type, id, index, size,
                                size > 0 ? &value : nullptr, &atom),
                  noErr);
        return atom;
    }

    std::uint32_t valueOf(QTAtom atom) {
        long size = 0;
        char *data = nullptr;
        EXPECT_EQ(QTGetAtomDataPtr(m_container, atom, &size, &data), noErr);
        std::uint32_t value = 0;
        EXPECT_EQ(size, 4);
        // The size is checked before copying, so an atom of another size fails the test without a
        // read past its data. The copy also avoids relying on the alignment of a char pointer.
        if (size == 4) {
            std::memcpy(&value, data, 4);
        }
        return value;
    }

    QTAtomContainer m_container = nullptr;
};

TEST_F(AtomContainerTest, FindsChildrenByTypeAndIdUnderTheirOwnParent) {
    const QTAtom video = insert(kParentAtomIsContainer, 'vide', 1, 0, 0, 0);
    const QTAtom height = insert(video, 'hegt', 1, 0, 0x11);
    const QTAtom width = insert(video, 'wdth', 1, 0, 0x22);
    const QTAtom secondWidth = insert(video, 'wdth', 2, 0, 0x33);

    EXPECT_NE(video, 0);
    EXPECT_EQ(QTFindChildByID(m_container, kParentAtomIsContainer, 'vide', 1, nullptr), video);
    EXPECT_EQ(QTFindChildByID(m_container, video, 'hegt', 1, nullptr), height);
    short index = 0;
    // Indexes start at 1 and count atoms of one type only: this is the third child of its parent,
    // but the second 'wdth'.
    EXPECT_EQ(QTFindChildByID(m_container, video, 'wdth', 2, &index), secondWidth);
    EXPECT_EQ(index, 2); // second of its type
    EXPECT_EQ(QTFindChildByID(m_container, video, 'wdth', 1, &index), width);
    EXPECT_EQ(index, 1);
    // The search does not descend: 'hegt' exists, but one level further down, so the answer is 0,
    // which stands for not found.
    EXPECT_EQ(QTFindChildByID(m_container, kParentAtomIsContainer, 'hegt', 1, nullptr), 0);
    EXPECT_EQ(QTFindChildByID(m_container, video, 'wdth', 3, nullptr), 0);
    EXPECT_EQ(QTCountChildrenOfType(m_container, video, 'wdth'), 2);
    EXPECT_EQ(QTCountChildrenOfType(m_container, video, 'hegt'), 1);
    EXPECT_EQ(QTCountChildrenOfType(m_container, kParentAtomIsContainer, 'wdth'), 0);
    EXPECT_EQ(valueOf(secondWidth), 0x33u);
}

TEST_F(AtomContainerTest, SetDataReplacesInPlaceWithoutAddingAtoms) {
    const QTAtom video = insert(kParentAtomIsContainer, 'vide', 1, 0, 0, 0);
    const QTAtom height = insert(video, 'hegt', 1, 0, 0x00480000);
    std::uint32_t replacement = 0x00900000;
    EXPECT_EQ(QTSetAtomData(m_container, height, 4, &replacement), noErr);
    EXPECT_EQ(valueOf(height), 0x00900000u);
    // The atom keeps its value and its place after the change, so callers may go on using what
    // they hold.
    EXPECT_EQ(QTFindChildByID(m_container, video, 'hegt', 1, nullptr), height);
    EXPECT_EQ(QTCountChildrenOfType(m_container, video, 'hegt'), 1);

    // Data of another size is kept whole.
    const std::array<char, 6> longer{'a', 'b', 'c', 'd', 'e', 'f'};
    // The call takes a non-const pointer, hence the cast. The data grows from four bytes to six
    // under the same atom.
    EXPECT_EQ(QTSetAtomData(m_container, height, 6, const_cast<char *>(longer.data())), noErr);
    long size = 0;
    char *data = nullptr;
    ASSERT_EQ(QTGetAtomDataPtr(m_container, height, &size, &data), noErr);
    EXPECT_EQ(std::string(data, static_cast<std::size_t>(size)), "abcdef");
}

TEST_F(AtomContainerTest, IndexPlacesAmongAtomsOfTheSameType) {
    insert(kParentAtomIsContainer, 'item', 10);
    insert(kParentAtomIsContainer, 'item', 20);
    // The order becomes 5, 10, 20, which moves id 20 from index 2 to index 3.
    insert(kParentAtomIsContainer, 'item', 5, 1); // first of its type
    short index = 0;
    QTFindChildByID(m_container, kParentAtomIsContainer, 'item', 5, &index);
    EXPECT_EQ(index, 1);
    QTFindChildByID(m_container, kParentAtomIsContainer, 'item', 20, &index);
    EXPECT_EQ(index, 3);
}

TEST_F(AtomContainerTest, RefusesDuplicatesBadIndexesAndUnknownAtoms) {
    const QTAtom video = insert(kParentAtomIsContainer, 'vide', 1, 0, 0, 0);
    // Starts at a value that is not 0, so the check below proves that a refused insert clears it.
    QTAtom atom = 99;
    EXPECT_EQ(QTInsertChild(m_container, kParentAtomIsContainer, 'vide', 1, 0, 0, nullptr, &atom),
              duplicateAtomTypeAndIDErr);
    EXPECT_EQ(atom, 0);
    // Id 2 is free, so the index alone is at fault: with one 'vide' present, 5 lies beyond the
    // end.
    EXPECT_EQ(QTInsertChild(m_container, kParentAtomIsContainer, 'vide', 2, 5, 0, nullptr, &atom),
              paramErr);
    EXPECT_EQ(QTInsertChild(m_container, 12345, 'hegt', 1, 0, 0, nullptr, &atom), invalidAtomErr);
    std::uint32_t value = 0;
    EXPECT_EQ(QTSetAtomData(m_container, 12345, 4, &value), invalidAtomErr);
    // Four bytes are announced but no data is given, which is an error; a null pointer is accepted
    // only with size 0.
    EXPECT_EQ(QTInsertChild(m_container, video, 'hegt', 1, 0, 4, nullptr, &atom), paramErr);
    long size = 0;
    char *data = nullptr;
    EXPECT_EQ(QTGetAtomDataPtr(m_container, 12345, &size, &data), invalidAtomErr);
    EXPECT_EQ(QTFindChildByID(nullptr, kParentAtomIsContainer, 'vide', 1, nullptr), 0);
    EXPECT_EQ(QTDisposeAtomContainer(nullptr), paramErr);
}

TEST_F(AtomContainerTest, IdZeroAsksForAnUnusedId) {
    insert(kParentAtomIsContainer, 'item', 1);
    // Id 1 is taken, so the new atom must get 2, and asking for 0 must not store an id of 0.
    const QTAtom fresh = insert(kParentAtomIsContainer, 'item', 0);
    EXPECT_EQ(QTFindChildByID(m_container, kParentAtomIsContainer, 'item', 2, nullptr), fresh);
}

TEST_F(AtomContainerTest, AtomWithoutDataHasAnEmptyPointer) {
    const QTAtom video = insert(kParentAtomIsContainer, 'vide', 1, 0, 0, 0);
    // Both results start with wrong values, so the expected ones can come only from the call.
    long size = -1;
    char *data = reinterpret_cast<char *>(this);
    EXPECT_EQ(QTGetAtomDataPtr(m_container, video, &size, &data), noErr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(data, nullptr);
}

} // namespace
