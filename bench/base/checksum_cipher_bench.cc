/*
 * Times CRC-32, AES and MD5 over the same 64 KiB pattern, the library's routine for each against
 * zlib's or OpenSSL's. Every benchmark builds its own buffer before its timed loop, so filling it
 * costs no measured time, and reports bytes as well as time. The main function pairs the
 * benchmarks by name for the ratios.
 */
#include <openssl/evp.h>
#include <zlib.h>

#include <vector>

#include "benchmark/benchmark.h"
#include "foundation/crc32.h"
#include "foundation/crpty.h"
#include "ratio_reporter.h"

namespace {

// A multiple of AES's 16-byte block (4,096 blocks), which the unpadded CBC run below depends on.
constexpr size_t kBytes = 64 * 1024;

std::vector<unsigned char> Data() {
  std::vector<unsigned char> data(kBytes);
  // The cast keeps the low byte: 7, 38, 69, and at i = 9, 286 becomes 30.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 31 + 7);
  return data;
}

void BM_ZlibCrc32(benchmark::State& state) {
  std::vector<unsigned char> data = Data();
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, data.data(), data.size()));
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_ZlibCrc32);

void BM_LibraryCrc32(benchmark::State& state) {
  std::vector<unsigned char> data = Data();
  zud_base::CRC32* crc = zud_base::CRC32::GetInstance();
  for (auto _ : state) benchmark::DoNotOptimize(crc->GetCRC(data.data(), data.size()));
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_LibraryCrc32);

void BM_OpensslAesCbc(benchmark::State& state) {
  std::vector<unsigned char> data = Data();
  unsigned char key[16] = {1}, iv[16] = {2};
  for (auto _ : state) {
    // Made and freed inside the loop, so each iteration also pays for the context and the key
    // setup.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv);
    // Without padding the update writes all 65,536 bytes, so no final call is needed and the
    // output fits the buffer it overwrites.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, data.data(), &written, data.data(), static_cast<int>(data.size()));
    EVP_CIPHER_CTX_free(ctx);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_OpensslAesCbc);

void BM_LibraryAes(benchmark::State& state) {
  std::vector<unsigned char> data = Data();
  unsigned char iv[16] = {2};
  for (auto _ : state) zud_base::crpty::EncrptyAES(data.data(), static_cast<int>(data.size()), iv);
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_LibraryAes);

void BM_OpensslMd5(benchmark::State& state) {
  std::vector<unsigned char> data = Data();
  unsigned char digest[16];
  for (auto _ : state) EVP_Digest(data.data(), data.size(), digest, nullptr, EVP_md5(), nullptr);
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_OpensslMd5);

void BM_LibraryMd5(benchmark::State& state) {
  std::vector<unsigned char> data = Data();
  unsigned char digest[16];
  for (auto _ : state) {
    zud_base::crpty::MD5Data(data.data(), static_cast<int>(data.size()), digest);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_LibraryMd5);

}  // namespace

int main(int argc, char** argv) {
  // These strings must match the registered function names; renaming a benchmark means changing
  // its pair too.
  return zud_bench::RunWithRatios(argc, argv,
                                  {{"BM_LibraryCrc32", "BM_ZlibCrc32"},
                                   {"BM_LibraryAes", "BM_OpensslAesCbc"},
                                   {"BM_LibraryMd5", "BM_OpensslMd5"}});
}
