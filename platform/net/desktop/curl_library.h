#pragma once
// libcurl, opened when the first transfer starts rather than when the program
// starts: with its TLS, Kerberos, LDAP and SSH libraries it costs about 10 ms
// of every start, and most starts fetch nothing before the first frame.
#include <curl/curl.h>

namespace orv::curl {

struct CurlLibrary {
    CURLM* (*multiInit)();
    CURLMcode (*multiCleanup)(CURLM*);
    CURLMcode (*multiAddHandle)(CURLM*, CURL*);
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*);
    CURLMcode (*multiPerform)(CURLM*, int* running);
    CURLMcode (*multiWait)(CURLM*, curl_waitfd*, unsigned int, int timeoutMs, int* numfds);
    CURLMsg* (*multiInfoRead)(CURLM*, int* left);
    CURL* (*easyInit)();
    void (*easyCleanup)(CURL*);
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    const char* (*easyStrerror)(CURLcode);
    curl_slist* (*slistAppend)(curl_slist*, const char*);
    void (*slistFreeAll)(curl_slist*);
    curl_mime* (*mimeInit)(CURL*);
    void (*mimeFree)(curl_mime*);
    curl_mimepart* (*mimeAddpart)(curl_mime*);
    CURLcode (*mimeName)(curl_mimepart*, const char*);
    CURLcode (*mimeData)(curl_mimepart*, const char*, size_t);
    CURLcode (*mimeFiledata)(curl_mimepart*, const char*);
    CURLcode (*mimeType)(curl_mimepart*, const char*);
    CURLU* (*url)();
    void (*urlCleanup)(CURLU*);
    CURLUcode (*urlSet)(CURLU*, CURLUPart, const char*, unsigned int);
    CURLUcode (*urlGet)(const CURLU*, CURLUPart, char**, unsigned int);
    void (*free)(void*);
};

// Opened and globally initialised once; null when libcurl is not installed
// or lacks a function (then every transfer fails with a message).
[[nodiscard]] const CurlLibrary* curlLibrary();

} // namespace orv::curl
