// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Maps opaque handles to the layer's objects. Handles are never reused, so a stale handle finds
// nothing instead of another object.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace veltrano::win32 {

template <typename Handle, typename Object> class HandleTable {
public:
    Handle add(Object *object) {
        m_next += 4;
        Handle handle = reinterpret_cast<Handle>(m_next);
        m_objects.emplace(handle, object);
        return handle;
    }
    void remove(Handle handle) { m_objects.erase(handle); }
    Object *find(Handle handle) const {
        auto found = m_objects.find(handle);
        return found == m_objects.end() ? nullptr : found->second;
    }
    std::vector<Handle> handles() const {
        std::vector<Handle> all;
        for (const auto &entry : m_objects) {
            all.push_back(entry.first);
        }
        return all;
    }
    std::vector<Object *> objects() const {
        std::vector<Object *> all;
        for (const auto &entry : m_objects) {
            all.push_back(entry.second);
        }
        return all;
    }

private:
    std::unordered_map<Handle, Object *> m_objects;
    std::uintptr_t m_next = 0x10000;
};

} // namespace veltrano::win32
