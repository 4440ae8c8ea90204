// The print service (CUPS) as this process finds it, for the tests of what printing says when it
// is not there: while a PrintServiceAt lives, the process looks for the service at a socket of
// its own, where nothing answers (a service that is not running) or where connections are taken
// (a service that runs, but never answers a request: nothing may ask it for its printers, so
// the printer catalogue meanwhile is one that lists none); the address it used before, and the
// Qt printer catalogue, come back afterwards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class PrintServiceAt {
public:
    enum class Service { NotRunning, Running };
    explicit PrintServiceAt(Service service);
    ~PrintServiceAt();
    PrintServiceAt(const PrintServiceAt&) = delete;
    PrintServiceAt& operator=(const PrintServiceAt&) = delete;

    // The socket, as the messages name it.
    QString address() const;
    // False when the running service's socket could not be made.
    bool ready() const { return service_ == Service::NotRunning || listening_ >= 0; }

private:
    Service service_;
    QTemporaryDir dir_;
    QByteArray socket_;
    QByteArray before_;
    int listening_ = -1;
};

}  // namespace testsupport
