// Decrypting one invitation code: DecryptStringSafe (Base64 check, key from the pass phrase,
// AES-128-CBC, UTF-16 text) beside the bare OpenSSL calls doing the same work on the same bytes
// (Base64 decode, SHA-256 of the phrase's UTF-16LE bytes, AES-128-CBC decrypt). The summary
// times both in alternating rounds of a fixed number of calls, so that both see the same
// machine, and gives the medians and their ratio.
#include "foundation/decryption.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <openssl/evp.h>
#include <vector>

namespace {

#include "foundation/decryption_vectors.inc"

constexpr int kCallsPerRound = 2000;
constexpr int kRounds = 15;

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
BENCHMARK(BM_DecryptStringSafe)->Unit(benchmark::kMicrosecond);

void BM_BareOpenSsl(benchmark::State &state)
{
    Bare bare;
    for (auto _ : state)
        bare();
}
BENCHMARK(BM_BareOpenSsl)->Unit(benchmark::kMicrosecond);

// Microseconds a call over one round.
double RoundUs(const std::function<void()> &call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRound; ++i)
        call();
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / kCallsPerRound;
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Ours ours;
    Bare bare;
    if (!ours.works())
        return 1;
    std::vector<double> oursUs;
    std::vector<double> bareUs;
    for (int round = 0; round < kRounds; ++round) {
        oursUs.push_back(RoundUs(std::cref(ours)));
        bareUs.push_back(RoundUs(std::ref(bare)));
    }
    const double oursMedian = Median(oursUs);
    const double bareMedian = Median(bareUs);
    std::printf("decrypt one code: DecryptStringSafe %.2f us, bare OpenSSL %.2f us (medians of %d "
                "alternating rounds of %d calls); ours/bare: %.2f\n",
                oursMedian, bareMedian, kRounds, kCallsPerRound, oursMedian / bareMedian);
    return 0;
}
