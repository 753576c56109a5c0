// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AtomContainer.h"

#include <algorithm>
#include <new>
#include <utility>

namespace veltrano::platform {
// Stores the atom tree in one flat vector, where an atom's number is its index and parents list
// their children by number. The constructor makes the root, so number 0 is never a child and can
// mean "not found". No operation removes a single atom, which keeps numbers valid until the
// container is disposed of. The free functions at the end check handles and pointers, turn size
// and address into spans and pass the work to the class.
AtomContainer::AtomContainer() : m_atoms(1) {}

bool AtomContainer::contains(QTAtom atom) const {
    return atomAt(atom) != nullptr;
}

const AtomContainer::Atom *AtomContainer::atomAt(QTAtom atom) const {
    // The sign is tested before the cast, which would turn a negative number into a huge index.
    if (atom < 0 || static_cast<std::size_t>(atom) >= m_atoms.size()) {
        return nullptr;
    }
    return &m_atoms[static_cast<std::size_t>(atom)];
}

AtomContainer::Atom *AtomContainer::atomAt(QTAtom atom) {
    return const_cast<Atom *>(std::as_const(*this).atomAt(atom));
}

QTAtom AtomContainer::findChild(QTAtom parent, QTAtomType type, QTAtomID id, short *index) const {
    const Atom *parentAtom = atomAt(parent);
    if (parentAtom == nullptr) {
        return 0;
    }
    short position = 0;
    for (QTAtom child : parentAtom->children) {
        const Atom &atom = m_atoms[static_cast<std::size_t>(child)];
        if (atom.type != type) {
            continue;
        }
        // Counts children of the wanted type only: among types A, B, A the second A has position
        // 2. When nothing matches, the caller's index stays untouched.
        ++position;
        if (atom.id == id) {
            if (index != nullptr) {
                *index = position;
            }
            return child;
        }
    }
    return 0;
}

short AtomContainer::countChildren(QTAtom parent, QTAtomType type) const {
    const Atom *parentAtom = atomAt(parent);
    if (parentAtom == nullptr) {
        return 0;
    }
    const auto count =
        std::count_if(parentAtom->children.begin(), parentAtom->children.end(), [&](QTAtom child) {
            return m_atoms[static_cast<std::size_t>(child)].type == type;
        });
    return static_cast<short>(count);
}

QTAtomID AtomContainer::unusedId(QTAtom parent, QTAtomType type) const {
    // Probes upwards from 1, so IDs 1, 2 and 4 give 3.
    QTAtomID id = 1;
    while (findChild(parent, type, id) != 0) {
        ++id;
    }
    return id;
}

std::vector<QTAtom>::iterator AtomContainer::insertPosition(Atom &parent, QTAtomType type,
                                                            short index) {
    if (index == 0) {
        return parent.children.end();
    }
    short position = 0;
    for (auto it = parent.children.begin(); it != parent.children.end(); ++it) {
        // Children of different types share one list. With A1, B1, A2, index 2 for type A inserts
        // before A2, after B1.
        if (m_atoms[static_cast<std::size_t>(*it)].type == type && ++position == index) {
            return it;
        }
    }
    // Reached when index is one past the last child of the type; the new atom then goes to the end
    // of the whole list.
    return parent.children.end();
}

AtomContainer::InsertResult AtomContainer::insertChild(QTAtom parent, QTAtomType type, QTAtomID id,
                                                       short index,
                                                       std::span<const std::byte> data) {
    if (atomAt(parent) == nullptr) {
        return {invalidAtomErr, 0};
    }
    // With two children of the type, indexes 0 to 3 are accepted. These checks come before the
    // first change, so a rejected insert leaves the tree as it was.
    if (id < 0 || index < 0 || index > countChildren(parent, type) + 1) {
        return {paramErr, 0};
    }
    if (id == 0) {
        id = unusedId(parent, type);
    } else if (findChild(parent, type, id) != 0) {
        return {duplicateAtomTypeAndIDErr, 0};
    }
    // The next number is the current size: the first insert after the root gets 1.
    const auto atom = static_cast<QTAtom>(m_atoms.size());
    m_atoms.push_back(Atom{type, id, {data.begin(), data.end()}, {}});
    Atom &parentAtom = *atomAt(parent); // after push_back: the vector may have moved
    parentAtom.children.insert(insertPosition(parentAtom, type, index), atom);
    return {noErr, atom};
}

OSErr AtomContainer::setData(QTAtom atom, std::span<const std::byte> data) {
    Atom *target = atomAt(atom);
    // The root only holds children, so it is refused here although atomAt finds it.
    if (target == nullptr || atom == kParentAtomIsContainer) {
        return invalidAtomErr;
    }
    target->data.assign(data.begin(), data.end());
    return noErr;
}

std::span<std::byte> AtomContainer::data(QTAtom atom) {
    Atom *target = atomAt(atom);
    return target == nullptr ? std::span<std::byte>{} : std::span<std::byte>{target->data};
}

namespace {

std::span<const std::byte> bytesOf(long size, const void *data) {
    return {static_cast<const std::byte *>(data), static_cast<std::size_t>(size)};
}

// Must pass before bytesOf runs, since a negative size would become an enormous span there. A null
// pointer is fine when the size is 0.
bool validData(long size, const void *data) {
    return size >= 0 && (size == 0 || data != nullptr);
}

} // namespace

OSErr newAtomContainer(QTAtomContainer *container) {
    if (container == nullptr) {
        return paramErr;
    }
    *container = new (std::nothrow) QTAtomContainerRecord;
    return *container == nullptr ? memFullErr : noErr;
}

OSErr disposeAtomContainer(QTAtomContainer container) {
    if (container == nullptr) {
        return paramErr;
    }
    // Frees the whole tree, so data pointers handed out by getAtomDataPtr end here too.
    delete container;
    return noErr;
}

QTAtom findChildByID(QTAtomContainer container, QTAtom parent, QTAtomType type, QTAtomID id,
                     short *index) {
    return container == nullptr ? 0 : container->atoms.findChild(parent, type, id, index);
}

OSErr insertChild(QTAtomContainer container, QTAtom parent, QTAtomType type, QTAtomID id,
                  short index, long dataSize, void *data, QTAtom *newAtom) {
    if (container == nullptr || !validData(dataSize, data)) {
        return paramErr;
    }
    const auto result =
        container->atoms.insertChild(parent, type, id, index, bytesOf(dataSize, data));
    // The new number is optional for the caller; a failed insert stores 0.
    if (newAtom != nullptr) {
        *newAtom = result.atom;
    }
    return result.error;
}

OSErr setAtomData(QTAtomContainer container, QTAtom atom, long dataSize, void *data) {
    if (container == nullptr || !validData(dataSize, data)) {
        return paramErr;
    }
    return container->atoms.setData(atom, bytesOf(dataSize, data));
}

OSErr getAtomDataPtr(QTAtomContainer container, QTAtom atom, long *dataSize, char **data) {
    if (container == nullptr || dataSize == nullptr || data == nullptr) {
        return paramErr;
    }
    // Checked here because data() answers an empty span both for an unknown atom and for one
    // without data.
    if (!container->atoms.contains(atom) || atom == kParentAtomIsContainer) {
        return invalidAtomErr;
    }
    // The caller gets the container's own bytes, not a copy, so writing through the pointer
    // changes the atom. An atom without data gives size 0, a null pointer and noErr.
    const auto bytes = container->atoms.data(atom);
    *dataSize = static_cast<long>(bytes.size());
    *data = bytes.empty() ? nullptr : reinterpret_cast<char *>(bytes.data());
    return noErr;
}

// A null container counts as having no children, the same answer as for an unknown parent.
short countChildrenOfType(QTAtomContainer container, QTAtom parent, QTAtomType type) {
    return container == nullptr ? 0 : container->atoms.countChildren(parent, type);
}

} // namespace veltrano::platform
