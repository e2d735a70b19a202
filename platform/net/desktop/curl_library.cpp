/*
 * Loads libcurl at run time, looks up each function the table needs and initialises the library
 * once. The outcome is all or nothing: one missing function or a failed initialisation gives null
 * instead of a partly filled table. Callers share the one table and must test for null before
 * using it.
 */
#include "platform/net/desktop/curl_library.h"

#include <dlfcn.h>

namespace orv::curl {

namespace {

// The cast takes its type from the pointer being filled. dlsym() knows only names, so a wrong
// signature in the table would go unnoticed here.
template <typename F> bool bind(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

const CurlLibrary* open() {
    // The runtime name of libcurl 7 and 8 alike.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    // Static, so the returned pointer stays valid after open() returns.
    static CurlLibrary c{};
    CURLcode (*globalInit)(long) = nullptr;
    const bool ok =
        bind(lib, "curl_global_init", globalInit) && bind(lib, "curl_multi_init", c.multiInit) &&
        bind(lib, "curl_multi_cleanup", c.multiCleanup) &&
        bind(lib, "curl_multi_add_handle", c.multiAddHandle) &&
        bind(lib, "curl_multi_remove_handle", c.multiRemoveHandle) &&
        bind(lib, "curl_multi_perform", c.multiPerform) &&
        bind(lib, "curl_multi_wait", c.multiWait) &&
        bind(lib, "curl_multi_info_read", c.multiInfoRead) &&
        bind(lib, "curl_easy_init", c.easyInit) && bind(lib, "curl_easy_cleanup", c.easyCleanup) &&
        bind(lib, "curl_easy_setopt", c.easySetopt) &&
        bind(lib, "curl_easy_getinfo", c.easyGetinfo) &&
        bind(lib, "curl_easy_strerror", c.easyStrerror) &&
        bind(lib, "curl_slist_append", c.slistAppend) &&
        bind(lib, "curl_slist_free_all", c.slistFreeAll) &&
        bind(lib, "curl_mime_init", c.mimeInit) && bind(lib, "curl_mime_free", c.mimeFree) &&
        bind(lib, "curl_mime_addpart", c.mimeAddpart) && bind(lib, "curl_mime_name", c.mimeName) &&
        bind(lib, "curl_mime_data", c.mimeData) &&
        bind(lib, "curl_mime_filedata", c.mimeFiledata) &&
        bind(lib, "curl_mime_type", c.mimeType) && bind(lib, "curl_url", c.url) &&
        bind(lib, "curl_url_cleanup", c.urlCleanup) && bind(lib, "curl_url_set", c.urlSet) &&
        bind(lib, "curl_url_get", c.urlGet) && bind(lib, "curl_free", c.free);
    // The initialiser is called only when every lookup succeeded; otherwise globalInit itself
    // could be null.
    if (!ok || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        dlclose(lib);
        return nullptr;
    }
    return &c; // stays loaded for the rest of the program, as curl_global_init wants
}

} // namespace

const CurlLibrary* curlLibrary() {
    // The first call decides for the whole run: a null result is kept too, so loading is not tried
    // again.
    static const CurlLibrary* library = open();
    return library;
}

} // namespace orv::curl
