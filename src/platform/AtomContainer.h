// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings container: a tree of typed atoms. Each atom has a four-character type, an ID
// unique among its parent's children of that type, optional data and children of its own.
// Atom 0 is the root (kParentAtomIsContainer); other atoms are numbered from 1 as they are made
// and keep their number for the container's life.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/QuickTime.h"

namespace veltrano::platform {

class AtomContainer {
public:
    struct InsertResult {
        OSErr error = noErr;
        QTAtom atom = 0; // the new atom; 0 on error
    };

    AtomContainer();

    bool contains(QTAtom atom) const;

    // The child of `parent` with `type` and `id`, or 0. `index` receives its 1-based position
    // among the parent's children of that type when the caller wants it.
    QTAtom findChild(QTAtom parent, QTAtomType type, QTAtomID id, short *index = nullptr) const;

    short countChildren(QTAtom parent, QTAtomType type) const;

    // Inserts a child of `parent`. `index` is its 1-based position among the parent's children
    // of that type; 0 puts it after them all. ID 0 asks for the smallest unused ID. A type and
    // ID the parent already holds fail with duplicateAtomTypeAndIDErr.
    InsertResult insertChild(QTAtom parent, QTAtomType type, QTAtomID id, short index,
                             std::span<const std::byte> data);

    // Replaces the atom's data in place; the atom keeps its position and children.
    OSErr setData(QTAtom atom, std::span<const std::byte> data);

    // The atom's data; empty for an unknown atom or one without data. Valid until the atom's data
    // changes.
    std::span<std::byte> data(QTAtom atom);

private:
    struct Atom {
        QTAtomType type = 0;
        QTAtomID id = 0;
        std::vector<std::byte> data;
        std::vector<QTAtom> children;
    };

    const Atom *atomAt(QTAtom atom) const;
    Atom *atomAt(QTAtom atom);
    QTAtomID unusedId(QTAtom parent, QTAtomType type) const;
    std::vector<QTAtom>::iterator insertPosition(Atom &parent, QTAtomType type, short index);

    std::vector<Atom> m_atoms; // m_atoms[0] is the root
};

// The operations of QuickTime.h on the handle form.
OSErr newAtomContainer(QTAtomContainer *container);
OSErr disposeAtomContainer(QTAtomContainer container);
QTAtom findChildByID(QTAtomContainer container, QTAtom parent, QTAtomType type, QTAtomID id,
                     short *index);
OSErr insertChild(QTAtomContainer container, QTAtom parent, QTAtomType type, QTAtomID id,
                  short index, long dataSize, void *data, QTAtom *newAtom);
OSErr setAtomData(QTAtomContainer container, QTAtom atom, long dataSize, void *data);
OSErr getAtomDataPtr(QTAtomContainer container, QTAtom atom, long *dataSize, char **data);
short countChildrenOfType(QTAtomContainer container, QTAtom parent, QTAtomType type);

} // namespace veltrano::platform

// The record behind a QTAtomContainer handle.
struct QTAtomContainerRecord {
    veltrano::platform::AtomContainer atoms;
};
