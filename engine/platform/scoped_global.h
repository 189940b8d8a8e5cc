// A global given a value for one scope and put back when the scope ends, on every way out:
//     cScopedGlobal keep(g_map, loading_map);
#pragma once

#include <type_traits>

template <class T> class cScopedGlobal {
  public:
    cScopedGlobal(T& global, std::type_identity_t<T> value) : m_global(global), m_saved(global) {
        global = value;
    }
    ~cScopedGlobal() { m_global = m_saved; }
    cScopedGlobal(const cScopedGlobal&) = delete;
    cScopedGlobal& operator=(const cScopedGlobal&) = delete;

  private:
    T& m_global;
    T m_saved;
};
