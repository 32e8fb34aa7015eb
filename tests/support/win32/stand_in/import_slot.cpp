/*
 * Finds the slot of the executable's import address table that holds a system function's address
 * and overwrites it, so later calls through that import reach the replacement. Other modules have
 * tables of their own, so a replacement can call the returned original without coming back to
 * itself.
 */
#include "import_slot.h"

#include <windows.h>

#include <cstring>

namespace stand_in {

namespace {

// The import address table entry through which `module` calls `function` of `library`.
void** import_slot(HMODULE module, const char* library, const char* function) {
    // The module handle is the address the image is loaded at; the offsets below count from it.
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return nullptr;
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
        if (_stricmp(reinterpret_cast<const char*>(base + import->Name), library) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        // Both tables run in parallel: the names stay readable in the first, while the loader has
        // put the addresses in this one.
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // Imported by number, so there is no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* by_name =
                reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) == 0) {
                return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

}  // namespace

void* redirect_import(std::initializer_list<const char*> libraries, const char* function,
                      void* replacement) {
    void** slot = nullptr;
    for (const char* library : libraries) {
        slot = import_slot(GetModuleHandleW(nullptr), library, function);
        if (slot != nullptr) break;
    }
    // The slot's page may be read-only, so it is made writable for the swap.
    DWORD protection = 0;
    if (slot == nullptr || !VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection)) {
        return nullptr;
    }
    void* original = *slot;
    *slot = replacement;
    VirtualProtect(slot, sizeof(void*), protection, &protection);
    return original;
}

}  // namespace stand_in
