// The test programs' own rule (tests/fixtures/TestMain.cpp): a warning of Qt that an object was made, moved or used
// across threads fails the test that meets it, also when a child process of the test (QO_TEST_CHILD) meets it. The
// probes provoke each such warning of the Qt the tests run on, in a run of this program in a child process.

#include "TestSupport.h"

#include <QBasicTimer>
#include <QBindable>
#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

const char* const kProbeVariable = "QO_THREAD_WARNING_PROBE";

// Runs Fn on a QThread (a thread with an event dispatcher) and waits for it.
void onQThread(const std::function<void()>& Fn)
{
    std::unique_ptr<QThread> thread(QThread::create(Fn));
    thread->start();
    thread->wait();
}

// Runs Fn on a thread that Qt did not start (no event dispatcher) and waits for it.
void onPlainThread(const std::function<void()>& Fn)
{
    std::thread(Fn).join();
}

// A pipe whose read end a socket notifier watches.
class Pipe {
public:
    Pipe()
    {
        if (::pipe(FFds) != 0)
            throw std::runtime_error("no pipe");
    }
    ~Pipe()
    {
        ::close(FFds[0]);
        ::close(FFds[1]);
    }
    int readEnd() const { return FFds[0]; }

private:
    int FFds[2] = {-1, -1};
};

struct Road {
    const char* what;
    const char* text; // how Qt's message starts
    std::function<void()> provoke;
};

// Every road, each provoking its warning once and leaving nothing behind.
const std::vector<Road>& roads()
{
    static const std::vector<Road> all = {
        {"a child made on another thread than its parent's",
         "QObject: Cannot create children for a parent that is in a different thread.",
         [] {
             QObject parent;
             onPlainThread([&] { std::unique_ptr<QObject> child(new QObject(&parent)); });
         }},
        {"a parent set from another thread", "QObject::setParent: Cannot set parent, new parent is in a different thread",
         [] {
             QObject parent;
             onPlainThread([&] {
                 QObject child;
                 child.setParent(&parent);
             });
         }},
        {"a move asked for on another thread than the object's", "QObject::moveToThread: Current thread (", [] {
             QObject object;
             QThread target;
             onPlainThread([&] { object.moveToThread(&target); });
         }},
        {"a move of an object with a parent", "QObject::moveToThread: Cannot move objects with a parent", [] {
             QObject parent;
             QObject child(&parent);
             QThread target;
             child.moveToThread(&target);
         }},
        {"a move of a widget", "QObject::moveToThread: Widgets cannot be moved to a new thread", [] {
             QWidget widget;
             QThread target;
             widget.moveToThread(&target);
         }},
        {"a move of an object with bindings", "QObject::moveToThread: Can not move objects that contain bindings", [] {
             QObject object;
             object.bindableObjectName().setBinding([] { return QStringLiteral("bağlı"); });
             QThread target;
             object.moveToThread(&target);
         }},
        {"a timer started from another thread", "QObject::startTimer: Timers cannot be started from another thread",
         [] {
             QObject object;
             onQThread([&] { object.startTimer(3600000); });
         }},
        {"a timer of a thread without an event dispatcher",
         "QObject::startTimer: Timers can only be used with threads started with QThread",
         [] {
             onPlainThread([] {
                 QObject object;
                 object.startTimer(3600000);
             });
         }},
        {"a timer stopped from another thread", "QObject::killTimer: Timers cannot be stopped from another thread", [] {
             QObject object;
             const int id = object.startTimer(3600000);
             onQThread([&] { object.killTimer(id); });
             object.killTimer(id);
         }},
        {"an object with a running timer destroyed on another thread",
         "QObject::~QObject: Timers cannot be stopped from another thread",
         [] {
             // Its timer stays with its thread's event dispatcher, which goes with the thread, before it could fire.
             QThread owner;
             owner.start();
             auto* object = new QObject;
             object->moveToThread(&owner);
             QMetaObject::invokeMethod(object, [object] { object->startTimer(3600000); }, Qt::BlockingQueuedConnection);
             delete object;
             owner.quit();
             owner.wait();
         }},
        {"a basic timer started from another thread", "QBasicTimer::start: Timers cannot be started from another thread",
         [] {
             QObject object;
             QBasicTimer timer;
             onQThread([&] { timer.start(3600000, &object); });
         }},
        {"a basic timer on a thread without an event dispatcher",
         "QBasicTimer::start: QBasicTimer can only be used with threads started with QThread",
         [] {
             QObject object;
             QBasicTimer timer;
             onPlainThread([&] { timer.start(3600000, &object); });
         }},
        {"a basic timer stopped from another thread",
         "QBasicTimer::stop: Failed. Possibly trying to stop from a different thread",
         [] {
             QObject object;
             QBasicTimer timer;
             timer.start(3600000, &object);
             onQThread([&] { timer.stop(); });
             timer.stop();
         }},
        {"a socket notifier switched from another thread",
         "QSocketNotifier: Socket notifiers cannot be enabled or disabled from another thread",
         [] {
             const Pipe pipe;
             QSocketNotifier notifier(pipe.readEnd(), QSocketNotifier::Read);
             onQThread([&] { notifier.setEnabled(false); });
         }},
        {"a socket notifier of a thread without an event dispatcher",
         "QSocketNotifier: Can only be used with threads started with QThread",
         [] {
             const Pipe pipe;
             onPlainThread([&] { QSocketNotifier notifier(pipe.readEnd(), QSocketNotifier::Read); });
         }},
        {"an event filter of another thread installed",
         "QObject::installEventFilter(): Cannot filter events for objects in a different thread.",
         [] {
             QObject target;
             onPlainThread([&] {
                 QObject filter;
                 target.installEventFilter(&filter);
             });
         }},
        {"an object's event filter that left for another thread",
         "QCoreApplication: Object event filter cannot be in a different thread.",
         [] {
             QObject target;
             QObject filter;
             target.installEventFilter(&filter);
             filter.moveToThread(nullptr);
             QEvent event(QEvent::User);
             QCoreApplication::sendEvent(&target, &event);
             target.removeEventFilter(&filter);
         }},
        {"the application's event filter that left for another thread",
         "QCoreApplication: Application event filter cannot be in a different thread.",
         [] {
             QObject filter;
             QCoreApplication::instance()->installEventFilter(&filter);
             filter.moveToThread(nullptr);
             QObject target;
             QEvent event(QEvent::User);
             QCoreApplication::sendEvent(&target, &event);
             QCoreApplication::instance()->removeEventFilter(&filter);
         }},
        {"posted events sent from another thread",
         "QCoreApplication::sendPostedEvents: Cannot send posted events for objects in another thread",
         [] {
             QObject object;
             onPlainThread([&] { QCoreApplication::sendPostedEvents(&object); });
         }},
    };
    return all;
}

// Meets one warning and goes on as if nothing happened (in a child process: ends with 0).
int warnInAChild()
{
    QObject parent;
    onPlainThread([&] {
        QObject child;
        child.setParent(&parent);
    });
    return 0;
}

} // namespace

QO_TEST_CHILD(ThreadWarningInAChild)
{
    return warnInAChild();
}

QO_TEST_CHILD_BEFORE_APPLICATION(ThreadWarningBeforeTheApplication)
{
    return warnInAChild();
}

// Provokes every road when QO_THREAD_WARNING_PROBE is "roads", starts the two children above when it is "children",
// and meets a warning as the application ends, after the tests, when it is "after"; does nothing otherwise (a
// plain run passes).
TEST(ThreadWarningProbe, MeetsTheWarningsAskedFor)
{
    const QByteArray probe = qgetenv(kProbeVariable);
    if (probe == "after") {
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { warnInAChild(); });
    } else if (probe == "roads") {
        for (const Road& road : roads())
            road.provoke();
    } else if (probe == "children") {
        for (const char* child : {"ThreadWarningInAChild", "ThreadWarningBeforeTheApplication"}) {
            QProcess process;
            process.start(testing_support::childProgram(), testing_support::childArguments(QString::fromLatin1(child)));
            ASSERT_TRUE(process.waitForFinished(30000));
            EXPECT_EQ(process.exitCode(), 0); // the child itself ends well
        }
    }
}

TEST(ThreadWarningPolicy, EachThreadWarningOfQtFailsTheTestThatMeetsItAlsoInAChildProcess)
{
    const auto run = [](const char* probe) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kProbeVariable), QString::fromLatin1(probe));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(testing_support::childProgram(),
                    {QStringLiteral("--gtest_filter=ThreadWarningProbe.MeetsTheWarningsAskedFor")});
        EXPECT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 1) << "the probe passed";
        return QString::fromUtf8(child.readAll());
    };
    const QString roadsOutput = run("roads");
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.what);
        EXPECT_TRUE(roadsOutput.contains(QStringLiteral("Qt warned: ") + QString::fromUtf8(road.text)))
            << qPrintable(roadsOutput);
    }
    EXPECT_TRUE(run("after").contains(QStringLiteral("Qt warned of an object used across threads after the tests")));
    const QString childrenOutput = run("children");
    EXPECT_EQ(childrenOutput.count(
                  QStringLiteral("Qt warned in a child process: QObject::setParent: Cannot set parent, new parent is in a "
                                 "different thread")),
              2)
        << qPrintable(childrenOutput);
}
