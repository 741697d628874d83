// URL parsing and resolution through libcurl's URL API, which accepts any scheme here so that
// the caller's scheme rule is the one that refuses.
#include <kovex/update/url.h>

#include <curl/curl.h>

#include <memory>

namespace kovex::update {

namespace {

// Ties the libcurl handle to unique_ptr, so an early return, such as one from KX_TRY, still
// releases it.
struct UrlHandleFree {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleFree>;

constexpr unsigned url_flags = CURLU_NON_SUPPORT_SCHEME;

UpdateError url_error(CURLUcode code)
{
    return update_error(UpdateErrorKind::Verification, curl_url_strerror(code));
}

// curl_url_get hands over a string that the caller owns, so it is copied and then released with
// curl_free. On failure there is nothing to release.
UpdateResult<std::string> get_part(CURLU* handle, CURLUPart part)
{
    char* value = nullptr;
    if (auto const code = curl_url_get(handle, part, &value, 0); code != CURLUE_OK)
        return tl::unexpected(url_error(code));
    std::string text(value);
    curl_free(value);
    return text;
}

UpdateResult<Url> read_back(CURLU* handle)
{
    Url url;
    url.text = KX_TRY(get_part(handle, CURLUPART_URL));
    url.scheme = KX_TRY(get_part(handle, CURLUPART_SCHEME));
    url.host = KX_TRY(get_part(handle, CURLUPART_HOST));
    // An IPv6 host arrives in brackets, so "[::1]" becomes "::1" here while url.text keeps them.
    // The size test stops a lone "[" from matching as both ends.
    if (url.host.size() >= 2 && url.host.front() == '[' && url.host.back() == ']')
        url.host = url.host.substr(1, url.host.size() - 2);
    for (auto& c : url.host)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return url;
}

// With a base, the text is set on a duplicate of its handle, so libcurl resolves it as a reference
// and the base stays unchanged. Without one the text must be a whole URL.
UpdateResult<UrlHandle> set_url(CURLU* base, std::string_view text)
{
    UrlHandle handle(base ? curl_url_dup(base) : curl_url());
    if (!handle)
        return update_fail(UpdateErrorKind::System, "out of memory");
    // The copy ends in a NUL, which a string_view need not. An inner NUL is refused because
    // libcurl would stop reading there and drop the rest unnoticed.
    std::string const owned(text);
    if (owned.find('\0') != std::string::npos)
        return update_fail(UpdateErrorKind::Verification, "the URL holds a NUL character");
    if (auto const code = curl_url_set(handle.get(), CURLUPART_URL, owned.c_str(), url_flags); code != CURLUE_OK)
        return tl::unexpected(url_error(code));
    return handle;
}

} // namespace

UpdateResult<Url> parse_url(std::string_view text)
{
    auto const handle = KX_TRY(set_url(nullptr, text));
    return read_back(handle.get());
}

UpdateResult<Url> resolve_url(Url const& base, std::string_view reference)
{
    auto const base_handle = KX_TRY(set_url(nullptr, base.text));
    auto const handle = KX_TRY(set_url(base_handle.get(), reference));
    return read_back(handle.get());
}

} // namespace kovex::update
