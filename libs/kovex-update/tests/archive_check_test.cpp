// Tests of the package checks: the streaming size-and-digest check, the file check and the package address.
#include "update_fixtures.h"

#include <kovex/update/archive_check.h>

#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

namespace kovex::update {
namespace {

// Size and digest come from the same bytes, so a test causes a mismatch by passing other bytes
// than it feeds or writes. "x" fills the url, which these checks do not compare.
Archive archive_of(std::string_view bytes)
{
    return Archive { "x", testing::sha256_hex(bytes), bytes.size() };
}

TEST(DownloadCheck, CountsBeforeHashingAndComparesSizeThenDigest)
{
    std::string const bytes = "package bytes";
    struct Case {
        std::vector<std::string> chunks;
        std::string error;
    };
    // The announced text has 13 bytes. Chunks of 8 and 5 add up to it, 14 bytes are too many, and
    // 12 are too few, which shows only at the end. "package bytez" also has 13, so it gets past
    // the size and fails on the digest.
    for (auto const& [chunks, error] : std::vector<Case> {
             { { "package ", "bytes" }, "" },
             { { "package bytes!" }, "download is larger than the 13 bytes the manifest announced" },
             { { "package byte" }, "download is 12 bytes, the manifest says 13" },
             { { "package bytez" }, "download checksum mismatch (got " + testing::sha256_hex("package bytez") + ")" },
         }) {
        auto check = start_download_check(archive_of(bytes));
        UpdateResult<void> result;
        // After a refused chunk no more are fed and the finish is skipped, so the first error is
        // the one compared.
        for (auto const& chunk : chunks)
            if (result)
                result = feed_download_check(check, chunk);
        if (result)
            result = finish_download_check(std::move(check));
        EXPECT_EQ(result ? std::string() : result.error().message, error) << chunks.front();
    }
}

TEST(FileCheck, HashesAndComparesSizeBeforeDigest)
{
    kovex::testing::TempFolder folder;
    auto const empty = folder.write("empty", "");
    // The second argument becomes the url of the returned Archive. An empty file is no error: it
    // gives size 0 and the digest of no bytes.
    auto const hashed = hash_file(empty, "label");
    ASSERT_TRUE(hashed);
    EXPECT_EQ(*hashed, (Archive { "label", testing::sha256_hex(""), 0 }));

    auto const file = folder.write("file", "abc");
    EXPECT_TRUE(verify_file(file, archive_of("abc")));
    // The file has 3 bytes. Against "abcd" both size and digest differ, and the size is what gets
    // reported. "abd" has the right length, so the digest decides.
    EXPECT_EQ(
        verify_file(file, archive_of("abcd")).error().message, file.string() + " is 3 bytes, the manifest says 4");
    EXPECT_EQ(verify_file(file, archive_of("abd")).error().message, file.string() + " checksum mismatch");
    auto const missing = verify_file(folder.path() / "missing", archive_of("abc"));
    EXPECT_EQ(
        missing.error().to_string(), "open " + (folder.path() / "missing").string() + ": No such file or directory");
}

TEST(ArchiveAddress, ResolvesAgainstTheManifestAndVetsTheScheme)
{
    auto const base = *parse_url("https://u.example/updates/stable/linux-x86_64.json");
    Manifest manifest;
    struct Case {
        char const* url;
        std::string expected;
    };
    // A relative url loses its outer blanks and replaces the last segment of the base,
    // linux-x86_64.json, so it lands under stable/. An absolute url replaces the base altogether,
    // and plain http passes for a loopback host only.
    for (auto const& [url, expected] : std::vector<Case> {
             { " packages/Kovex-0.9.0.zip ", "https://u.example/updates/stable/packages/Kovex-0.9.0.zip" },
             { "https://cdn.example/K.zip", "https://cdn.example/K.zip" },
             { "http://cdn.example/K.zip", "refusing to fetch updates over http: http://cdn.example/K.zip" },
             { "http://127.0.0.1:8/K.zip", "http://127.0.0.1:8/K.zip" },
         }) {
        manifest.archive.url = url;
        auto const resolved = archive_url(manifest, base);
        EXPECT_EQ(resolved ? resolved->text : resolved.error().message, expected) << url;
    }
    EXPECT_EQ(archive_file_name(*parse_semver("1.0.0-rc.1")), "Kovex-1.0.0-rc.1.zip");
    EXPECT_EQ(partial_archive_path("/d", *parse_semver("0.9.0")), "/d/Kovex-0.9.0.zip.part");
}

} // namespace
} // namespace kovex::update
