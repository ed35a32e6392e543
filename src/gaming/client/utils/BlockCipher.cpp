#include "gaming/client/utils/BlockCipher.h"

#include <openssl/evp.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <istream>
#include <mutex>
#include <thread>

#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

enum class Algorithm { Aes, TripleDes };

bool parseAlgorithm(std::string_view name, Algorithm& alg) {
    if (StringUtils::equalsIgnoreCase(name, "AES")) {
        alg = Algorithm::Aes;
        return true;
    }
    if (StringUtils::equalsIgnoreCase(name, "DESede") || StringUtils::equalsIgnoreCase(name, "TripleDES")) {
        alg = Algorithm::TripleDes;
        return true;
    }
    return false;
}

// The processors this process may run on (fewer than the machine has when
// it is pinned to some).
size_t usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<size_t>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

// Helper threads for enciphering large buffers in parts. Started once and
// kept: starting threads for every file costs more than the parts save.
// Never destroyed, so that a cipher used while the process ends finds it.
class CipherWorkers {
public:
    // None in a forked child: its copy of the pool has no threads, and its
    // lock may have been taken by a helper at the moment of the fork.
    static CipherWorkers* instance(size_t threads) {
        static CipherWorkers* workers = new CipherWorkers(threads);
        return workers->pid_ == ::getpid() ? workers : nullptr;
    }

    // Runs task(0) .. task(count - 1) on the helpers and the calling thread,
    // and returns when all have finished. The caller takes parts itself, so
    // the work finishes even when every helper is busy elsewhere. With
    // `ready`, the caller calls ready(k) for each part in order as soon as
    // parts 0 .. k have finished, taking parts not yet started in between;
    // an exception from `ready` stops the calls and is thrown once every
    // part has finished.
    void run(size_t count, const std::function<void(size_t)>& task,
             const std::function<void(size_t)>* ready = nullptr) {
        Batch batch;
        batch.task = &task;
        batch.count = count;
        batch.finished.assign(count, false);
        {
            std::lock_guard lock(mutex_);
            batches_.push_back(&batch);
        }
        work_.notify_all();
        std::exception_ptr readyError;
        for (size_t waitFor = 0; waitFor < count;) {
            size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                if (ready && batch.finished[waitFor]) {
                    lock.unlock();
                    if (!readyError) {
                        try {
                            (*ready)(waitFor);
                        } catch (...) {
                            readyError = std::current_exception();
                        }
                    }
                    ++waitFor;
                    continue;
                }
                if (!claim(batch, index)) {
                    if (!ready) break;
                    finished_.wait(lock, [&] { return batch.finished[waitFor]; });
                    continue;
                }
            }
            runPart(batch, index);
        }
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return batch.done == batch.count; });
        if (batch.error) std::rethrow_exception(batch.error);
        if (readyError) std::rethrow_exception(readyError);
    }

private:
    struct Batch {
        const std::function<void(size_t)>* task = nullptr;
        size_t count = 0;
        size_t next = 0;  // the next part to hand out
        size_t done = 0;
        std::vector<bool> finished;
        std::exception_ptr error;
    };

    explicit CipherWorkers(size_t threads) : pid_(::getpid()) {
        for (size_t i = 0; i < threads; ++i) std::thread([this] { loop(); }).detach();
    }

    // Under the lock: hands out the next part; the batch leaves the queue with its last part.
    bool claim(Batch& batch, size_t& index) {
        if (batch.next >= batch.count) return false;
        index = batch.next++;
        if (batch.next == batch.count) batches_.erase(std::find(batches_.begin(), batches_.end(), &batch));
        return true;
    }

    void runPart(Batch& batch, size_t index) {
        std::exception_ptr error;
        try {
            (*batch.task)(index);
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        if (error && !batch.error) batch.error = error;
        batch.finished[index] = true;
        ++batch.done;
        finished_.notify_all();
    }

    void loop() {
        while (true) {
            Batch* batch = nullptr;
            size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return !batches_.empty(); });
                batch = batches_.front();
                claim(*batch, index);
            }
            runPart(*batch, index);
        }
    }

    const pid_t pid_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable finished_;
    std::deque<Batch*> batches_;
};

}  // namespace

struct BlockCipher::Impl {
    EVP_CIPHER_CTX* ctx = nullptr;
    const EVP_CIPHER* cipher = nullptr;
    std::vector<unsigned char> key;
    int enc = 1;
    bool slow = false;  // a cipher slow enough to split over threads early
    ~Impl() {
        if (ctx) EVP_CIPHER_CTX_free(ctx);
        std::fill(key.begin(), key.end(), 0);
    }
};

BlockCipher::BlockCipher(std::string_view transformation, std::string_view keyAlgorithm, std::string_view key,
                         Mode mode)
    : impl_(std::make_unique<Impl>()) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t slash = transformation.find('/', start);
        parts.push_back(
            transformation.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    Algorithm alg{};
    bool ok = (parts.size() == 1 || parts.size() == 3) && parseAlgorithm(parts[0], alg);
    padded_ = true;
    if (ok && parts.size() == 3) {
        ok = StringUtils::equalsIgnoreCase(parts[1], "ECB");
        if (StringUtils::equalsIgnoreCase(parts[2], "NoPadding")) {
            padded_ = false;
        } else if (!StringUtils::equalsIgnoreCase(parts[2], "PKCS5Padding")) {
            ok = false;
        }
    }
    if (!ok) throw CipherException("Unsupported transformation: " + std::string(transformation));
    Algorithm keyAlg{};
    if (!parseAlgorithm(keyAlgorithm, keyAlg)) {
        throw CipherException("Unsupported key algorithm: " + std::string(keyAlgorithm));
    }
    if (keyAlg != alg) throw CipherException("Key algorithm does not fit the transformation");

    const size_t keyLength = key.size();
    if (alg == Algorithm::Aes) {
        blockSize_ = 16;
        if (keyLength == 16) {
            impl_->cipher = EVP_aes_128_ecb();
        } else if (keyLength == 24) {
            impl_->cipher = EVP_aes_192_ecb();
        } else if (keyLength == 32) {
            impl_->cipher = EVP_aes_256_ecb();
        }
    } else {
        blockSize_ = 8;
        if (keyLength == 24) impl_->cipher = EVP_des_ede3_ecb();
        impl_->slow = true;
    }
    // The key itself is never part of a message.
    if (!impl_->cipher) throw CipherException("Invalid key length: " + std::to_string(keyLength) + " bytes");
    impl_->key.assign(key.begin(), key.end());
    impl_->enc = mode == Mode::Encrypt ? 1 : 0;
    impl_->ctx = EVP_CIPHER_CTX_new();
    if (!impl_->ctx) throw CipherException("Unable to set up the cipher");
    restart();
}

BlockCipher::~BlockCipher() = default;

void BlockCipher::restart() {
    if (EVP_CipherInit_ex(impl_->ctx, impl_->cipher, nullptr, impl_->key.data(), nullptr, impl_->enc) != 1) {
        throw CipherException("Unable to set up the cipher");
    }
    EVP_CIPHER_CTX_set_padding(impl_->ctx, padded_ ? 1 : 0);
}

void BlockCipher::update(const uint8_t* data, size_t n, std::vector<uint8_t>& out) {
    while (n > 0) {
        int chunk = static_cast<int>(std::min<size_t>(n, 1 << 24));
        size_t at = out.size();
        out.resize(at + static_cast<size_t>(chunk) + blockSize_);
        int written = 0;
        if (EVP_CipherUpdate(impl_->ctx, out.data() + at, &written, data, chunk) != 1) {
            out.resize(at);
            restart();
            throw CipherException("Cipher failure");
        }
        out.resize(at + static_cast<size_t>(written));
        data += chunk;
        n -= static_cast<size_t>(chunk);
    }
}

bool BlockCipher::finish(std::vector<uint8_t>& out) {
    size_t at = out.size();
    out.resize(at + blockSize_);
    int written = 0;
    bool ok = EVP_CipherFinal_ex(impl_->ctx, out.data() + at, &written) == 1;
    out.resize(at + (ok ? static_cast<size_t>(written) : 0));
    restart();
    return ok;
}

void BlockCipher::bulk(const uint8_t* data, size_t n, uint8_t* out, const Progress* progress) {
    if (n == 0) return;
    // Triple DES runs at some 30 MB/s a core, so a part of 16 KB is already
    // worth a thread; AES is a hundred times faster and only gains from
    // threads on very large inputs. There are a few parts a processor: a
    // helper that starts late then holds up little, and someone reading
    // along can start early.
    const size_t minPart = impl_->slow ? 16 * 1024 : 4 * 1024 * 1024;
    static const size_t processors = std::clamp<size_t>(usableProcessors(), 1, 8);
    const size_t parts = std::clamp<size_t>(n / minPart, 1, 4 * processors);
    const size_t blocks = n / blockSize_;
    auto partEnd = [&](size_t part) {
        return part + 1 == parts ? n : blocks * (part + 1) / parts * blockSize_;
    };
    std::atomic<bool> failed{false};
    auto work = [&](size_t part) {
        const size_t from = part == 0 ? 0 : partEnd(part - 1);
        const size_t to = partEnd(part);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int written = 0;
        bool ok = ctx &&
                  EVP_CipherInit_ex(ctx, impl_->cipher, nullptr, impl_->key.data(), nullptr, impl_->enc) == 1;
        if (ok) EVP_CIPHER_CTX_set_padding(ctx, 0);
        for (size_t at = from; ok && at < to;) {
            const size_t chunk = std::min<size_t>(to - at, size_t{1} << 30);
            ok = EVP_CipherUpdate(ctx, out + at, &written, data + at, static_cast<int>(chunk)) == 1 &&
                 static_cast<size_t>(written) == chunk;
            at += chunk;
        }
        if (!ok) failed = true;
        if (ctx) EVP_CIPHER_CTX_free(ctx);
    };
    const std::function<void(size_t)> ready = [&](size_t part) {
        if (!failed) (*progress)(partEnd(part), false);
    };
    CipherWorkers* workers = parts > 1 && processors > 1 ? CipherWorkers::instance(processors - 1) : nullptr;
    if (workers) {
        workers->run(parts, work, progress ? &ready : nullptr);
    } else {
        for (size_t part = 0; part < parts; ++part) {
            work(part);
            if (progress) ready(part);
        }
    }
    if (failed) throw CipherException("Cipher failure");
}

size_t BlockCipher::tail(const uint8_t* data, size_t n, uint8_t* out, bool& ok) {
    // At most one block and a bit: copied first, as out may overlap it.
    uint8_t held[64];
    std::copy(data, data + n, held);
    int written = 0;
    if (n > 0 && EVP_CipherUpdate(impl_->ctx, out, &written, held, static_cast<int>(n)) != 1) {
        restart();
        throw CipherException("Cipher failure");
    }
    int last = 0;
    ok = EVP_CipherFinal_ex(impl_->ctx, out + written, &last) == 1;
    restart();
    return static_cast<size_t>(written) + (ok ? static_cast<size_t>(last) : 0);
}

bool BlockCipher::processInto(const uint8_t* data, size_t n, uint8_t* out, size_t& outLength,
                              const Progress* progress) {
    const size_t bs = blockSize_;
    outLength = 0;
    bool ok = true;
    if (impl_->enc) {
        const size_t whole = n / bs * bs;
        bulk(data, whole, out, progress);
        outLength = whole + tail(data + whole, n - whole, out + whole, ok);
    } else if (!padded_) {
        const size_t whole = n / bs * bs;
        bulk(data, whole, out, progress);
        outLength = whole;
        ok = whole == n;
    } else if (n % bs != 0) {
        // The cipher holds back its last whole block for unpadding; with a
        // partial block after it the final step fails, and both are lost.
        const size_t whole = n / bs * bs;
        outLength = whole >= bs ? whole - bs : 0;
        bulk(data, outLength, out, progress);
        ok = false;
    } else if (n > 0) {
        bulk(data, n - bs, out, progress);
        outLength = n - bs + tail(data + n - bs, bs, out + n - bs, ok);
    }
    if (progress) (*progress)(outLength, true);
    return ok;
}

bool BlockCipher::process(const uint8_t* data, size_t n, std::vector<uint8_t>& out) {
    const size_t at = out.size();
    out.resize(at + n + blockSize_);
    size_t written = 0;
    try {
        const bool ok = processInto(data, n, out.data() + at, written, nullptr);
        out.resize(at + written);
        return ok;
    } catch (...) {
        out.resize(at);
        throw;
    }
}

bool BlockCipher::processInPlace(std::string& data) {
    const size_t n = data.size();
    data.resize(n + blockSize_);
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    size_t written = 0;
    bool ok = false;
    try {
        ok = processInto(bytes, n, bytes, written, nullptr);
    } catch (...) {
        data.clear();
        throw;
    }
    data.resize(written);
    return ok;
}

bool BlockCipher::processInPlace(std::vector<uint8_t>& data, const Progress& progress) {
    const size_t n = data.size();
    data.resize(n + blockSize_);
    size_t written = 0;
    bool ok = false;
    try {
        ok = processInto(data.data(), n, data.data(), written, progress ? &progress : nullptr);
    } catch (...) {
        data.clear();
        throw;
    }
    data.resize(written);
    return ok;
}

std::vector<uint8_t> BlockCipher::doFinal(std::span<const uint8_t> data) {
    std::vector<uint8_t> out;
    out.reserve(data.size() + blockSize_);
    if (!process(data.data(), data.size(), out)) {
        throw CipherException(padded_
                                  ? "Given final block not properly padded"
                                  : "Input length not multiple of " + std::to_string(blockSize_) + " bytes");
    }
    return out;
}

std::vector<uint8_t> BlockCipher::decipherStream(std::istream& in) {
    std::vector<uint8_t> data = readAll(in);
    processInPlace(data);  // a failing final step drops what the cipher held
    return data;
}

std::vector<uint8_t> BlockCipher::readAll(std::istream& in) {
    constexpr size_t SPARE = 32;  // room for the block a cipher may add
    std::vector<uint8_t> data;
    if (!in) return data;
    // One buffer of the right size when the stream can tell what is left
    // (files, strings): no regrowing and copying of large texts.
    const auto start = in.tellg();
    if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
        const auto end = in.tellg();
        in.seekg(start);
        if (end != std::istream::pos_type(-1) && end >= start) {
            data.reserve(static_cast<size_t>(end - start) + SPARE);
        }
    }
    in.clear(in.rdstate() & ~std::ios::failbit);
    constexpr size_t CHUNK = 64 * 1024;
    while (in) {
        const size_t at = data.size();
        const size_t room = data.capacity() - at;
        const size_t want = room > SPARE ? room - SPARE : CHUNK;
        data.resize(at + want);
        in.read(reinterpret_cast<char*>(data.data() + at), static_cast<std::streamsize>(want));
        data.resize(at + static_cast<size_t>(in.gcount()));
    }
    return data;
}

}  // namespace gaming::client
