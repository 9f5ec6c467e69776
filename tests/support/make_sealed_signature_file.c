// SPDX-License-Identifier: GPL-3.0-or-later
// A writer of sealed signature files (format 2) that shares no code with Fernvale: it calls
// libsodium directly, to make the golden file tests/data/signature/SigEnc-sealed.bmp.
//   cc make_sealed_signature_file.c -o make_sealed -lsodium
//   ./make_sealed PICTURE PASSWORD FILE MEMORY_KIB PASSES
// Layout: "\x89FVSIG\r\n", version 2, Argon2id memory in KiB and passes (32 bits, little-endian),
// a 16-byte salt, a 24-byte nonce; then XChaCha20-Poly1305 of the picture, with the 57 header
// bytes as associated data, under the 32-byte Argon2id (version 1.3, one lane) key of the password.
#include <sodium.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 6 || sodium_init() < 0)
        return 2;
    const char* password = argv[2];
    const unsigned long kib = strtoul(argv[4], NULL, 10);
    const unsigned long passes = strtoul(argv[5], NULL, 10);
    static unsigned char picture[1 << 20];
    FILE* in = fopen(argv[1], "rb");
    if (in == NULL)
        return 2;
    const size_t size = fread(picture, 1, sizeof picture, in);
    fclose(in);

    unsigned char header[57];
    memcpy(header, "\x89"
                   "FVSIG\r\n",
           8);
    header[8] = 2;
    for (int i = 0; i < 4; i++) {
        header[9 + i] = (unsigned char)((kib >> (8 * i)) & 0xFF);
        header[13 + i] = (unsigned char)((passes >> (8 * i)) & 0xFF);
    }
    randombytes_buf(header + 17, 16);
    randombytes_buf(header + 33, 24);

    unsigned char key[32];
    if (crypto_pwhash(key, sizeof key, password, strlen(password), header + 17, passes, (size_t)kib * 1024,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return 3;
    static unsigned char sealed[(1 << 20) + 16];
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed, &sealedSize, picture, size, header, sizeof header, NULL,
                                               header + 33, key);
    sodium_memzero(key, sizeof key);
    FILE* out = fopen(argv[3], "wb");
    if (out == NULL)
        return 2;
    fwrite(header, 1, sizeof header, out);
    fwrite(sealed, 1, (size_t)sealedSize, out);
    return fclose(out) == 0 ? 0 : 2;
}
