// Decrypting one invitation code: DecryptStringSafe (Base64 check, key from the pass phrase,
// AES-128-CBC, UTF-16 text) beside the bare OpenSSL calls doing the same work on the same bytes
// (Base64 decode, SHA-256 of the phrase's UTF-16LE bytes, AES-128-CBC decrypt). The summary
// gives both medians and their ratio.
#include "benchreport.h"
#include "foundation/decryption.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <openssl/evp.h>
#include <vector>

namespace {

#include "foundation/decryption_vectors.inc"

// An expiry stamp and more: three blocks.
const Vector &Code()
{
    return kInvitationVectors[1];
}

// Our call on the code, as the inbox makes it.
class Ours
{
public:
    bool works() const
    {
        return DecryptStringSafe(m_value, m_phrase) == QString::fromUtf8(Code().plain);
    }
    void operator()() const { benchmark::DoNotOptimize(DecryptStringSafe(m_value, m_phrase)); }

private:
    const QString m_value = QString::fromUtf8(Code().value);
    const QString m_phrase = QString::fromUtf8(kInvitationPhrase);
};

// The same steps on raw buffers, the cipher context made once.
class Bare
{
public:
    Bare()
        : m_base64(Code().value)
        , m_context(EVP_CIPHER_CTX_new())
        , m_cipher(std::size_t(m_base64.size()))
        , m_plain(m_cipher.size() + 16)
    {
        const QString phrase = QString::fromUtf8(kInvitationPhrase);
        for (const QChar c : phrase) {
            m_phrase.push_back(char(c.unicode() & 0xFF));
            m_phrase.push_back(char(c.unicode() >> 8));
        }
    }
    ~Bare() { EVP_CIPHER_CTX_free(m_context); }
    Bare(const Bare &) = delete;
    Bare &operator=(const Bare &) = delete;

    void operator()()
    {
        const int padded = EVP_DecodeBlock(m_cipher.data(),
                                           reinterpret_cast<const unsigned char *>(m_base64.data()),
                                           int(m_base64.size()));
        const int size = padded - int(m_base64.count('='));
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestSize = 0;
        EVP_Digest(m_phrase.data(), m_phrase.size(), digest, &digestSize, EVP_sha256(), nullptr);
        const unsigned char iv[16] = {};
        int written = 0;
        int last = 0;
        EVP_DecryptInit_ex(m_context, EVP_aes_128_cbc(), nullptr, digest, iv);
        EVP_DecryptUpdate(m_context, m_plain.data(), &written, m_cipher.data(), size);
        EVP_DecryptFinal_ex(m_context, m_plain.data() + written, &last);
        benchmark::DoNotOptimize(written + last);
        benchmark::ClobberMemory();
    }

private:
    const QByteArray m_base64;
    std::vector<char> m_phrase;
    EVP_CIPHER_CTX *m_context;
    std::vector<unsigned char> m_cipher;
    std::vector<unsigned char> m_plain;
};

void BM_DecryptStringSafe(benchmark::State &state)
{
    const Ours ours;
    if (!ours.works()) {
        state.SkipWithError("the vector does not decrypt");
        return;
    }
    for (auto _ : state)
        ours();
}
BENCHMARK(BM_DecryptStringSafe)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_BareOpenSsl(benchmark::State &state)
{
    Bare bare;
    for (auto _ : state)
        bare();
}
BENCHMARK(BM_BareOpenSsl)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    MedianReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    PrintComparison(
        "decrypting one code, DecryptStringSafe", reporter.seconds("BM_DecryptStringSafe") * 1e6,
        "the bare OpenSSL calls on the same bytes", reporter.seconds("BM_BareOpenSsl") * 1e6, "us",
        "a few microseconds, the same order as the bare calls");
    return 0;
}
