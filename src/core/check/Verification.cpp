// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/Verification.h"

#include <algorithm>
#include <nettle/md5.h>

namespace fernvale {

namespace {

// std::erase removes every blank, so the hashed text does not depend on the spacing inside any
// field.
std::string withoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The pattern's k-th "%" takes the k-th character of the number; a "%" past the number's end is
// dropped, every other character is copied.
std::string fillPattern(std::string_view pattern, std::string_view number) {
    // Example: the pattern "%%-%%" with the number "ABC" gives "AB-C". The fourth mark finds no
    // character left and is dropped.
    std::string text;
    text.reserve(pattern.size());
    std::size_t next = 0;
    for (const char c : pattern) {
        if (c != '%')
            text += c;
        else if (next < number.size())
            text += number[next++];
        else
            ++next;
    }
    return text;
}

// The first of the ten digits that says "signed" (6 to 9 or 0) or "not signed" (1 to 5), or a
// blank when none of them does.
char signatureDigit(std::string_view tenDigits, bool useSignature) {
    // Scans from the first digit. For "1234567890", useSignature true returns '6' and useSignature
    // false returns '1'.
    for (const char d : tenDigits) {
        const bool signedDigit = d == '0' || (d >= '6' && d <= '9');
        const bool unsignedDigit = d >= '1' && d <= '5';
        if (useSignature ? signedDigit : unsignedDigit)
            return d;
    }
    return ' ';
}

} // namespace

// The digest is written high nibble first, so digest byte 0xA5 becomes "A5".
std::string md5Text(std::string_view bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::array<std::uint8_t, MD5_DIGEST_SIZE> digest{};
    md5_digest(&ctx, digest.size(), digest.data());
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * digest.size());
    for (const std::uint8_t b : digest) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

// With n = 32 there are 11 groups of 3 bytes, which give 44 digits. They read bytes 0 to 32, and
// byte 32 is past the end of a 32-character text, so it counts as 0.
std::string encodeDigits(std::string_view text, std::size_t n) {
    const std::size_t groups = n == 0 ? 0 : (n - 1) / 3 + 1;
    auto byteAt = [&](std::size_t i) -> unsigned { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    // The 6-bit value v becomes the digit (v + 1) mod 10: 0 gives '1', 9 gives '0' and 63 gives
    // '4'.
    auto digit = [](unsigned v) { return static_cast<char>('0' + (v + 1) % 10); };
    std::string digits;
    digits.reserve(4 * groups);
    for (std::size_t g = 0; g < groups; ++g) {
        const unsigned b0 = byteAt(3 * g), b1 = byteAt(3 * g + 1), b2 = byteAt(3 * g + 2);
        digits += digit(b0 >> 2);
        digits += digit(((b0 & 3u) << 4) | (b1 >> 4));
        digits += digit(((b1 & 15u) << 2) | (b2 >> 6));
        digits += digit(b2 & 63u);
    }
    return digits;
}

// Each outer pass divides the whole working number by 24 in place. The remainder is the next
// base-24 digit, and the key is filled from its right end toward its left.
std::string decodeProductKey(const ProductKeyBytes& bytes) {
    ProductKeyBytes number = bytes;
    std::string key(kProductKeyLength, ' ');
    for (std::size_t pos = kProductKeyLength; pos-- > 0;) {
        // Long division of the little-endian number by 24, most significant byte first.
        unsigned remainder = 0;
        // Starts at the highest index because byte 0 is the least significant, and long division
        // runs from the most significant byte down.
        for (std::size_t i = number.size(); i-- > 0;) {
            remainder = remainder * 256 + number[i];
            number[i] = static_cast<std::uint8_t>(remainder / 24);
            remainder %= 24;
        }
        key[pos] = kProductKeyAlphabet[remainder];
    }
    return key;
}

void appendProductKey(const MachineIdentity& identity, std::string& text) {
    // When the identity has no key bytes, the text is left unchanged, which gives the empty
    // product key that VerificationInput allows.
    if (auto bytes = identity.productKeyBytes())
        text += decodeProductKey(*bytes);
}

void assignUserName(const MachineIdentity& identity, std::string& text) {
    text = identity.userName();
}

bool isProductKeyText(std::string_view key) {
    // Empty is accepted because a machine without a product key contributes an empty key.
    if (key.empty())
        return true;
    return key.size() == kProductKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
               return kProductKeyAlphabet.find(c) != std::string_view::npos;
           });
}

// Example: "ab%%%" with marks 2 loses one character and becomes "ab%%". "%" with marks 3 gains two
// marks and becomes "%%%".
std::string normalisePattern(std::string_view pattern, std::size_t marks) {
    const auto count = static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), '%'));
    std::string normalised(pattern);
    if (count < marks)
        normalised.append(marks - count, '%');
    else if (count > marks)
        normalised.resize(normalised.size() - (count - marks));
    return normalised;
}

Verification composeVerification(const VerificationInput& in) {
    const std::string& p = in.passphrase;
    // The passphrase opens and closes the hashed text. All the fields are concatenated first, and
    // the blanks are then removed from the whole string.
    const std::string h1 =
        md5Text(withoutBlanks(p + in.productKey + in.userName + in.payee + in.numericAmount + in.dateText + p));
    // The unabridged number is the 32 hexadecimal digits of h1, one for each of the 32 marks.
    if (in.unabridged) {
        std::string pattern = normalisePattern(in.pattern, kUnabridgedMarks);
        return {fillPattern(pattern, h1), std::move(pattern)};
    }
    // The abridged number takes the first 10 of the 44 digits of e1, adds a signature digit chosen
    // from those 10, and then adds 5 digits derived from h2. That makes 16 characters for the 16
    // marks.
    const std::string e1 = encodeDigits(h1, 32);
    std::string number = e1.substr(0, 10);
    number += signatureDigit(number, in.useSignature);
    // The second hash starts from e1 where the first started from the passphrase, so it depends on
    // the passphrase only through h1.
    const std::string h2 =
        md5Text(withoutBlanks(e1 + in.productKey + in.userName + in.payee + in.numericAmount + in.dateText));
    number += encodeDigits(h2, 32).substr(0, 5);
    std::string pattern = normalisePattern(in.pattern, kAbridgedMarks);
    return {fillPattern(pattern, number), std::move(pattern)};
}

Verification composeCheckVerification(const ComposedCheck& check, const std::string& passphrase,
                                      const MachineIdentity& identity, std::string pattern, bool unabridged,
                                      bool useSignature) {
    // The payee, the numeric amount and the date come from the composed check as printed, so the
    // verification matches the text on the paper.
    VerificationInput in;
    in.passphrase = passphrase;
    appendProductKey(identity, in.productKey);
    assignUserName(identity, in.userName);
    in.payee = check.payee;
    in.numericAmount = check.numericAmount;
    in.dateText = check.date;
    in.pattern = std::move(pattern);
    in.unabridged = unabridged;
    in.useSignature = useSignature;
    return composeVerification(in);
}

} // namespace fernvale
