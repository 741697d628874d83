// The web application's pages the sign-in screen links to, under the build's base address.
#include <kovex/features/login/login_view.h>

#ifndef KOVEX_WEB_APP_URL
#error "KOVEX_WEB_APP_URL names the web application's base address"
#endif

namespace kovex::features {

std::string login_page_url(std::string_view path)
{
    std::string url = KOVEX_WEB_APP_URL;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url + std::string(path);
}

} // namespace kovex::features
