// Release key parsing and strict Ed25519 verification over OpenSSL 3. OpenSSL checks S against
// the group order, but it neither validates a key on its own nor refuses small-order points,
// so the curve test and the small-order list are done here.
#include <kovex/update/release_key.h>

#include <kovex/core/base64.h>
#include <kovex/core/text.h>

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace kovex::update {

namespace {

// Lets unique_ptr own the OpenSSL numbers, so the many early returns in decompresses free them
// without a cleanup path of their own.
struct BnFree {
    void operator()(BIGNUM* n) const { BN_free(n); }
};
struct BnCtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// The encodings of the points of order 1, 2, 4 and 8, with the sign bit cleared (as the
// comparison below clears it), including the non-canonical forms p-1, p and p+1.
constexpr std::array<std::array<std::uint8_t, 32>, 7> small_order_points { {
    { 0x00 },
    { 0x01 },
    { 0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4, 0x89, 0xf2, 0xef, 0x98, 0xf0, 0xd5, 0xdf, 0xac,
        0x05, 0xd3, 0xc6, 0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05 },
    { 0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b, 0x76, 0x0d, 0x10, 0x67, 0x0f, 0x2a, 0x20, 0x53,
        0xfa, 0x2c, 0x39, 0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a },
    { 0xec, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f },
    { 0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f },
    { 0xee, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f },
} };

// The group order L, little-endian.
constexpr std::array<std::uint8_t, 32> group_order { 0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
    0xa2, 0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x10 };

// Expects at least 32 bytes, because the length is not checked here. A small-order point would let
// a signature hold for more than the message it was made for, so both the key and R go through
// this test.
bool has_small_order(std::span<std::uint8_t const> point)
{
    return std::any_of(small_order_points.begin(), small_order_points.end(), [&](auto const& listed) {
        // The first 31 bytes must match exactly; only the last byte holds the sign of x, in its
        // top bit. A point that starts 0xec, goes on with 0xff and ends in 0xff matches the 0xec
        // row, since 0xff & 0x7f is 0x7f. Both signs of x are thus caught by one row.
        for (std::size_t i = 0; i < 31; ++i)
            if (point[i] != listed[i])
                return false;
        return (point[31] & 0x7f) == listed[31];
    });
}

// Also expects 32 bytes. S must be strictly below L, because S and S + L satisfy the same equation
// and a signature could otherwise be rewritten into a second valid form.
bool scalar_below_order(std::span<std::uint8_t const> scalar)
{
    // The numbers are little-endian, so the comparison starts at the most significant byte, and
    // the first difference decides. A top byte of 0x0f is below 0x10 and returns true at once;
    // 0x11 returns false. The decrement inside the condition lets the unsigned index reach 0
    // without wrapping.
    for (std::size_t i = 32; i-- > 0;)
        if (scalar[i] != group_order[i])
            return scalar[i] < group_order[i];
    // Every byte was equal, so the scalar is L itself, which is out of range.
    return false;
}

// RFC 8032 5.1.3: y below p, and (y² - 1) / (d·y² + 1) a square, with x = 0 only for sign 0.
UpdateResult<void> decompresses(std::array<std::uint8_t, 32> const& encoded)
{
    auto y_bytes = encoded;
    // Bit 255 is the sign of x and not part of y, so it has to be saved and cleared before y is
    // read as a number.
    bool const sign = (y_bytes[31] & 0x80) != 0;
    y_bytes[31] &= 0x7f;
    std::unique_ptr<BN_CTX, BnCtxFree> const ctx(BN_CTX_new());
    Bn p(BN_new()), y(BN_lebin2bn(y_bytes.data(), 32, nullptr)), d(BN_new()), t(BN_new()), u(BN_new()), v(BN_new()),
        x2(BN_new()), e(BN_new()), r(BN_new());
    // One test covers all the allocations, including the conversion of y; the code below relies on
    // none of these being null.
    if (!ctx || !p || !y || !d || !t || !u || !v || !x2 || !e || !r)
        return update_fail(UpdateErrorKind::System, "out of memory");
    // Builds p = 2^255 - 19 from 1 by a shift and a subtraction.
    bool ok = BN_set_word(p.get(), 1) && BN_lshift(p.get(), p.get(), 255) && BN_sub_word(p.get(), 19);
    // An encoding of p + 1 would otherwise pass as another spelling of y = 1. The remaining
    // arithmetic assumes y is already reduced.
    if (ok && BN_cmp(y.get(), p.get()) >= 0)
        return update_fail(UpdateErrorKind::Setting, "y is not below the field prime");
    // d = -121665 / 121666 mod p
    ok = ok && BN_set_word(t.get(), 121666) && BN_mod_inverse(t.get(), t.get(), p.get(), ctx.get())
        && BN_set_word(d.get(), 121665) && BN_mod_mul(d.get(), d.get(), t.get(), p.get(), ctx.get())
        && BN_mod_sub(d.get(), p.get(), d.get(), p.get(), ctx.get());
    // u becomes y² - 1 and v becomes d·y² + 1, then x2 = u / v. The inverse exists for every y: v
    // could be 0 only if d·y² were -1, but -1 is a square modulo p and d is not.
    ok = ok && BN_mod_sqr(t.get(), y.get(), p.get(), ctx.get()) && BN_copy(u.get(), t.get())
        && BN_mod_sub(u.get(), u.get(), BN_value_one(), p.get(), ctx.get())
        && BN_mod_mul(v.get(), d.get(), t.get(), p.get(), ctx.get())
        && BN_mod_add(v.get(), v.get(), BN_value_one(), p.get(), ctx.get())
        && BN_mod_inverse(v.get(), v.get(), p.get(), ctx.get())
        && BN_mod_mul(x2.get(), u.get(), v.get(), p.get(), ctx.get());
    if (!ok)
        return update_fail(UpdateErrorKind::System, "curve arithmetic failed");
    // This happens for y = 1 and y = p - 1, where u is 0. Zero needs its own branch because the
    // power below would give 0, not 1, and reject a valid point. Since 0 has no negative, a set
    // sign bit is a second encoding and is refused.
    if (BN_is_zero(x2.get()))
        return sign ? update_fail(UpdateErrorKind::Setting, "x is 0 but its sign bit is set") : UpdateResult<void> {};
    // Euler's criterion with e = (p - 1) / 2: for a nonzero x2 the power is 1 when x2 is a square
    // and p - 1 when it is not.
    ok = BN_copy(e.get(), p.get()) && BN_sub_word(e.get(), 1) && BN_rshift1(e.get(), e.get())
        && BN_mod_exp(r.get(), x2.get(), e.get(), p.get(), ctx.get());
    if (!ok)
        return update_fail(UpdateErrorKind::System, "curve arithmetic failed");
    if (!BN_is_one(r.get()))
        return update_fail(UpdateErrorKind::Setting, "no x for this y on the curve");
    return {};
}

} // namespace

// The result is raw bytes held in a string, so it may contain zero bytes and its size() is what
// counts.
UpdateResult<std::string> decode_trimmed_base64(std::string_view text)
{
    auto const trimmed = core::trim(text);
    auto bytes = core::base64_decode(trimmed);
    if (!bytes)
        return update_fail(UpdateErrorKind::Verification, "not strict base64 (standard alphabet, canonical padding)");
    return std::move(*bytes);
}

// Failures are Setting errors here, even when the base64 step reported Verification, with the
// inner error kept as the cause.
UpdateResult<ReleaseKey> parse_release_key(std::string_view text)
{
    auto decoded = decode_trimmed_base64(text);
    if (!decoded)
        return update_fail(UpdateErrorKind::Setting, "public key is not valid base64", std::move(decoded).error());
    // Must come before the copy, which writes as many bytes as were decoded into a 32-byte array.
    if (decoded->size() != 32)
        return update_fail(UpdateErrorKind::Setting, "public key must be 32 bytes");
    ReleaseKey key;
    std::copy(decoded->begin(), decoded->end(), key.bytes.begin());
    // Runs before the small-order test, so the encodings p and p + 1 are reported as y out of
    // range, while y = 0 is on the curve and gets as far as the small-order refusal.
    if (auto on_curve = decompresses(key.bytes); !on_curve)
        return update_fail(UpdateErrorKind::Setting, "not a valid Ed25519 public key", std::move(on_curve).error());
    // The strict check never verifies anything under a key of small order, so such a key is
    // refused as it is read: a build that carries one says so instead of failing every check.
    if (has_small_order(key.bytes))
        return update_fail(UpdateErrorKind::Setting, "not a valid Ed25519 public key",
            update_error(UpdateErrorKind::Setting, "the point has small order"));
    return key;
}

// Returns false for each failure, OpenSSL's own included, so a caller can't tell a bad signature
// from a failed setup.
bool verify_ed25519_strict(ReleaseKey const& key, std::string_view message, std::span<std::uint8_t const> signature)
{
    // The length test has to stay first: first(32) and subspan(32) need a 64-byte signature, and
    // || stops before them otherwise. The first half is R, the second half S.
    if (signature.size() != 64 || has_small_order(key.bytes) || has_small_order(signature.first(32))
        || !scalar_below_order(signature.subspan(32)))
        return false;
    // Repeats the test from parse_release_key, so the answer does not depend on how the ReleaseKey
    // was filled.
    if (!decompresses(key.bytes))
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> const pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.bytes.data(), key.bytes.size()), EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> const md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so the digest argument must be null, and the message goes in
    // whole through the one-shot call.
    if (!pkey || !md || EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Compared with 1 because OpenSSL reports errors with values other than 0 too, and a negative
    // one would count as true.
    return EVP_DigestVerify(md.get(), signature.data(), signature.size(),
               reinterpret_cast<unsigned char const*>(message.data()), message.size())
        == 1;
}

// One matching key is enough and the search stops there. An empty key list verifies nothing and
// gives false.
bool verify_with_any_key(
    std::vector<ReleaseKey> const& keys, std::string_view message, std::span<std::uint8_t const> signature)
{
    return std::any_of(keys.begin(), keys.end(),
        [&](ReleaseKey const& key) { return verify_ed25519_strict(key, message, signature); });
}

} // namespace kovex::update
