#pragma once

// Items made on a thread of their own while the caller takes the ones made
// before: a step reads and converts the old files while the database
// writes the rows already converted. The items come in the order they were
// made; what the making threw comes after the items made before it.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vimo::migracja::migracja_p {

template <class T>
class Potok
{
public:
    // `wytworz(oddaj)` runs on the thread and hands each item to `oddaj`.
    template <class F>
    explicit Potok(F wytworz) : m_watek([this, w = std::move(wytworz)]() mutable { biegnij(w); })
    {
    }

    // Stops the making (at its next item) and waits for the thread.
    ~Potok()
    {
        {
            std::lock_guard l(m_m);
            m_stop = true;
        }
        m_cv.notify_all();
        m_watek.join();
    }

    Potok(const Potok &) = delete;
    Potok &operator=(const Potok &) = delete;

    // The next item; false after the last. Rethrows what the making threw.
    bool nastepny(T &out)
    {
        if (m_i == m_biezaca.size()) {
            std::unique_lock l(m_m);
            m_cv.wait(l, [&] { return !m_kolejka.empty() || m_koniec; });
            if (m_kolejka.empty()) {
                if (m_blad)
                    std::rethrow_exception(m_blad);
                return false;
            }
            m_biezaca = std::move(m_kolejka.front());
            m_kolejka.pop_front();
            m_i = 0;
            l.unlock();
            m_cv.notify_all();
        }
        out = std::move(m_biezaca[m_i++]);
        return true;
    }

private:
    // Items go over in batches, a lock a batch; a few batches wait at most,
    // so the making runs only a little ahead of the taking.
    static constexpr std::size_t kPartia = 256;
    static constexpr std::size_t kKolejka = 8;

    struct Zatrzymany
    {
    };

    template <class F>
    void biegnij(F &wytworz)
    {
        std::vector<T> partia;
        partia.reserve(kPartia);
        try {
            wytworz([&](T &&x) {
                partia.push_back(std::move(x));
                if (partia.size() >= kPartia)
                    wyslij(partia);
            });
            wyslij(partia);
        } catch (const Zatrzymany &) {
        } catch (...) {
            // The items made before the failure still come first.
            std::lock_guard l(m_m);
            if (!partia.empty())
                m_kolejka.push_back(std::move(partia));
            m_blad = std::current_exception();
        }
        {
            std::lock_guard l(m_m);
            m_koniec = true;
        }
        m_cv.notify_all();
    }

    void wyslij(std::vector<T> &partia)
    {
        std::unique_lock l(m_m);
        m_cv.wait(l, [&] { return m_kolejka.size() < kKolejka || m_stop; });
        if (m_stop)
            throw Zatrzymany{};
        if (!partia.empty())
            m_kolejka.push_back(std::move(partia));
        l.unlock();
        m_cv.notify_all();
        partia = std::vector<T>();
        partia.reserve(kPartia);
    }

    std::mutex m_m;
    std::condition_variable m_cv;
    std::deque<std::vector<T>> m_kolejka;
    bool m_koniec = false;
    bool m_stop = false;
    std::exception_ptr m_blad;
    // The taker's own batch.
    std::vector<T> m_biezaca;
    std::size_t m_i = 0;
    // Last: started once everything above is in place.
    std::thread m_watek;
};

} // namespace vimo::migracja::migracja_p
