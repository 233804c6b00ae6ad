#pragma once
// The one way from any thread back to the user-interface thread: PostToUi queues a call on the
// event loop of the thread that bound it. Workers hand their results over this way and never
// touch what the UI thread owns. Before a binding exists and once it is gone (exit), a posted
// call is dropped, never run on the wrong thread, and a call still queued then is dropped too.
#include <atomic>
#include <functional>
#include <memory>

class QObject;

// Binds PostToUi to the event loop of the thread that makes it. Made in main() right after the
// QCoreApplication and destroyed before it. A binding made while another exists stands in for
// it until it is destroyed (tests use that).
class CUiThread {
public:
    CUiThread();
    ~CUiThread();
    CUiThread(const CUiThread&) = delete;
    CUiThread& operator=(const CUiThread&) = delete;

private:
    std::unique_ptr<QObject> m_pTarget;
    QObject* m_pPrevious = nullptr;
};

// Callable from any thread. False when the call was dropped because nothing is bound.
bool PostToUi(std::function<void()> call);
// The caller runs on the bound user-interface thread.
bool OnUiThread();

// Posts for one receiver on the UI thread: owned by the receiver, so calls that arrive after the
// receiver was destroyed are dropped instead of running on a destroyed object. Made and destroyed
// on the UI thread; Post may be called from any thread while the poster exists (a worker that may
// outlive its receiver holds a Sender instead).
class CUiPoster {
public:
    CUiPoster();
    ~CUiPoster();
    CUiPoster(const CUiPoster&) = delete;
    CUiPoster& operator=(const CUiPoster&) = delete;

    bool Post(std::function<void()> call) const;

    // A copy of the poster's way back that a worker may keep beyond the receiver's life.
    class Sender {
    public:
        bool Post(std::function<void()> call) const;

    private:
        friend class CUiPoster;
        explicit Sender(std::shared_ptr<bool> alive) : m_pAlive(std::move(alive)) {}
        std::shared_ptr<bool> m_pAlive;
    };
    Sender MakeSender() const { return Sender(m_pAlive); }

private:
    // Read and cleared on the UI thread only; shared with the queued calls.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
