/*
 * Loads a shared library, takes two symbols from it and passes both on with the handle that keeps
 * them mapped; closing gives up that handle and resets the struct.
 */
#include "ExpressionLibrary.h"

#include <dlfcn.h>

ExpressionLibraryLoad OpenExpressionLibrary(const std::string& path, ExpressionLibrary* out,
                                            std::string* error) {
  *out = ExpressionLibrary();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = why != nullptr ? why : path;
    return libraryNotLoadable;
  }
  void* entry = dlsym(handle, "ravlexion");
  void* md5 = dlsym(handle, "ravlexion_md5");
  // Both symbols are required. On refusal out keeps the nulls it was reset to, so passing it to
  // CloseExpressionLibrary does nothing.
  if (entry == nullptr || md5 == nullptr) {
    dlclose(handle);
    *error = path + " lacks ravlexion or ravlexion_md5";
    return librarySymbolsMissing;
  }
  out->handle = handle;
  out->entry = reinterpret_cast<RavlexionEntry>(entry);
  out->md5 = static_cast<const unsigned char*>(md5);
  return libraryLoaded;
}

void CloseExpressionLibrary(ExpressionLibrary* library) {
  if (library->handle != nullptr) dlclose(library->handle);
  *library = ExpressionLibrary();
}
