/*
 * Starts libcurl at most once per process: the function-local static runs its initialiser on the
 * first call, and a failure is logged once and then returned to later callers.
 */
#include "CurlGlobal.h"

#include "eng/core/Log.h"

#include <curl/curl.h>

namespace eng {

bool EnsureCurlGlobal()
{
    static const bool ok = [] {
        const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (result != CURLE_OK) {
            LogError("net", Str("libcurl could not be initialised: ", curl_easy_strerror(result),
                                "; every web request will fail"));
            return false;
        }
        return true;
    }();
    return ok;
}

}  // namespace eng
