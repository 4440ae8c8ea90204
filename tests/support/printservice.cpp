/*
 * Points this process's CUPS client at a socket in a private temporary folder for the object's
 * lifetime and restores the previous server in the destructor. For a running service the
 * constructor also binds and listens on that socket and removes the printer catalogue; the
 * destructor closes the socket and installs the Qt catalogue again.
 */
#include "support/printservice.h"

#include "device/printercatalogue.h"
#include "widgets/qtprintercatalogue.h"

#include <QFile>

#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

PrintServiceAt::PrintServiceAt(Service service) : service_(service), before_(cupsServer()) {
    socket_ = QFile::encodeName(dir_.filePath(QStringLiteral("cups.sock")));
    if (service == Service::Running) {
        // A socket that takes connections: the service's check connects and hangs up.
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // A path too long for sun_path, which must keep a terminating zero, leaves listening_ at
        // -1, which ready() reports.
        if (socket_.size() < qsizetype(sizeof addr.sun_path)) {
            std::memcpy(addr.sun_path, socket_.constData(), size_t(socket_.size()));
            listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (listening_ >= 0 &&
                (::bind(listening_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
                 ::listen(listening_, 16) != 0)) {
                ::close(listening_);
                listening_ = -1;
            }
        }
    }
    // Set even when the socket could not be made, so the real service is never reached.
    cupsSetServer(socket_.constData());
    if (service == Service::Running) platform::setPrinterCatalogue(nullptr);
}

PrintServiceAt::~PrintServiceAt() {
    cupsSetServer(before_.constData());
    if (listening_ >= 0) ::close(listening_);
    if (service_ == Service::Running) platform::installQtPrinterCatalogue();
}

QString PrintServiceAt::address() const {
    return QFile::decodeName(socket_);
}

}  // namespace testsupport
