// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/OnCores.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace Zandrel {

namespace {

constexpr unsigned kMostThreads = 16;

// One call's jobs. A helper that comes after every job was taken finds none left
// and touches nothing but this, which it shares: the caller does not wait for it.
struct Batch {
    const std::function<void(std::size_t)>* job = nullptr;
    std::size_t jobs = 0;
    // How many helpers may join, and how many have.
    std::size_t seats = 0;
    std::atomic<std::size_t> seated = 0;
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> done = 0;

    void Work()
    {
        for (std::size_t i = next++; i < jobs; i = next++) {
            (*job)(i);
            if (done.fetch_add(1) + 1 == jobs)
                done.notify_all();
        }
    }
};

// Helper threads started once and kept. After a batch they look for the next one
// for a few milliseconds before they sleep: slices of drawing come one after the
// other with a repaint between, and waking a sleeping thread (on a virtual machine,
// a halted core) can take a millisecond, a good part of a slice.
class Helpers {
public:
    ~Helpers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            ++m_generation;
        }
        m_generation.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    // Offers the batch to the helpers, starting more of them if the batch has
    // seats for more than there are; fewer if threads cannot be started.
    void Offer(const std::shared_ptr<Batch>& batch)
    {
        {
            const std::lock_guard lock(m_mutex);
            try {
                while (m_threads.size() < batch->seats)
                    m_threads.emplace_back([this] { Run(); });
            } catch (const std::system_error&) {
                // Fewer helpers only make it slower: the caller draws what they do not.
            }
            m_batch = batch;
            ++m_generation;
        }
        m_generation.notify_all();
    }

private:
    void Run()
    {
        constexpr auto kLooking = std::chrono::milliseconds(4);
        std::uint64_t seen = 0;
        for (;;) {
            const auto until = std::chrono::steady_clock::now() + kLooking;
            while (m_generation.load() == seen && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            m_generation.wait(seen);
            std::shared_ptr<Batch> batch;
            {
                const std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
                seen = m_generation.load();
                batch = m_batch;
            }
            if (batch && batch->seated++ < batch->seats)
                batch->Work();
        }
    }

    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
    std::shared_ptr<Batch> m_batch;
    std::atomic<std::uint64_t> m_generation = 0;
    bool m_stopping = false;
};

Helpers& TheHelpers()
{
    static Helpers helpers;
    return helpers;
}

} // namespace

unsigned UsableCores()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return unsigned(std::max(CPU_COUNT(&set), 1));
#endif
    return std::max(std::thread::hardware_concurrency(), 1u);
}

void RunOnCores(std::size_t jobs, const std::function<void(std::size_t)>& job)
{
    if (jobs == 0)
        return;
    auto batch = std::make_shared<Batch>();
    batch->job = &job;
    batch->jobs = jobs;
    batch->seats = std::min<std::size_t>(std::min(UsableCores(), kMostThreads), jobs) - 1;
    if (batch->seats > 0)
        TheHelpers().Offer(batch);
    // Helpers busy elsewhere or not started leave their jobs to this thread.
    batch->Work();
    for (std::size_t done = batch->done.load(); done < jobs; done = batch->done.load())
        batch->done.wait(done);
}

} // namespace Zandrel
