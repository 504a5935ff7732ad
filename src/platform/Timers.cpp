#include "platform/Timers.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Only periods from 20 ms up get a beat: a 1 ms timer has the event loop
// wake every millisecond anyway.
constexpr int kBeatFromMs = 20;

qint64 nowNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Qt's event dispatcher rounds every wait up to a whole millisecond, so even
// a precise timer may fire up to 1 ms after it is due: 1 % of a 100 ms
// period. A beat is a kernel timer (CLOCK_MONOTONIC, the clock Qt's timers
// run on) that wakes the event loop when the next tick of its timer is due;
// the event loop then finds the tick due and fires it at once. The beat only
// wakes: whether and when the timer fires is still Qt's.
class Beat;
std::vector<const Beat*>& beats()
{
    static std::vector<const Beat*> all;
    return all;
}

class Beat : public QObject {
    Q_OBJECT
public:
    explicit Beat(QTimer* timer) : QObject(timer), fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        beats().push_back(this);
        if (fd_ < 0)
            return;  // no beat: the timer keeps the event loop's accuracy
        notifier_ = new QSocketNotifier(static_cast<qintptr>(fd_), QSocketNotifier::Read, this);
        notifier_->setEnabled(false);  // until the timer runs with a beat's period
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            [[maybe_unused]] const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
        });
        // Connected before anything else, so it runs first on each tick.
        connect(timer, &QTimer::timeout, this, &Beat::ticked);
    }
    ~Beat() override
    {
        std::erase(beats(), this);
        if (fd_ >= 0)
            ::close(fd_);
    }
    Beat(const Beat&) = delete;
    Beat& operator=(const Beat&) = delete;

    // The timer was started just now with this period (0: stopped).
    void follow(int intervalMs)
    {
        periodNs_ = intervalMs >= kBeatFromMs ? static_cast<qint64>(intervalMs) * 1'000'000 : 0;
        if (periodNs_ > 0)
            due_ = nowNs() + periodNs_;
        arm();
    }

    bool dueBefore(qint64 ns) const { return fd_ >= 0 && periodNs_ > 0 && due_ < ns; }

private:
    // A precise timer keeps each tick on its schedule, the start plus whole
    // periods, unless a tick comes a whole period late: then it counts the
    // next period from that tick. The beat follows the same rule, and starts
    // afresh from any tick that does not come when it expected.
    void ticked()
    {
        if (periodNs_ == 0)
            return;
        const qint64 now = nowNs();
        if (now < due_ || now >= due_ + periodNs_)
            due_ = now;
        due_ += periodNs_;
        arm();
    }

    void arm() const
    {
        if (fd_ < 0)
            return;
        itimerspec when{};  // all zero: disarmed
        if (periodNs_ > 0) {
            when.it_value.tv_sec = static_cast<time_t>(due_ / 1'000'000'000);
            when.it_value.tv_nsec = static_cast<long>(due_ % 1'000'000'000);
        }
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr);
        // Disarmed, the descriptor never becomes readable (setting it drops
        // any expiry not yet read): the event loop need not watch it then,
        // which spares every wake-up of a 1 ms timer one descriptor to poll.
        notifier_->setEnabled(periodNs_ > 0);
    }

    int fd_;
    QSocketNotifier* notifier_ = nullptr;  // on fd_; a child
    qint64 periodNs_ = 0;
    qint64 due_ = 0;  // when the next tick is due, on the monotonic clock
};

}  // namespace

QTimer* makeTimer(QObject* parent, int intervalMs)
{
    auto* timer = new QTimer(parent);
    timer->setTimerType(Qt::PreciseTimer);
    setTimerInterval(timer, intervalMs);
    return timer;
}

QTimer* makeExactTimer(QObject* parent, int intervalMs)
{
    QTimer* timer = makeTimer(parent, 0);
    new Beat(timer);
    setTimerInterval(timer, intervalMs);
    return timer;
}

void setTimerInterval(QTimer* timer, int intervalMs)
{
    Beat* beat = timer->findChild<Beat*>(QString(), Qt::FindDirectChildrenOnly);
    if (intervalMs <= 0) {
        timer->stop();
        timer->setInterval(0);
    } else {
        timer->start(intervalMs);
    }
    if (beat)
        beat->follow(intervalMs);
}

int timerInterval(const QTimer* timer) { return timer->isActive() ? timer->interval() : 0; }

bool exactTickDueWithin(int ms)
{
    const qint64 until = nowNs() + static_cast<qint64>(ms) * 1'000'000;
    return std::any_of(beats().cbegin(), beats().cend(), [until](const Beat* beat) { return beat->dueBefore(until); });
}

}  // namespace platform

#include "Timers.moc"
