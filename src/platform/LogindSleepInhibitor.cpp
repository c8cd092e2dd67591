/*
 * Takes logind's sleep lock over a private libdbus connection to the system bus: connect and
 * register, build an Inhibit call, wait for the reply, and keep the descriptor it carries in fd_.
 * The RAII helpers in the unnamed namespace free the error, close the connection and unref the
 * messages on every return path, so each failure only fills reason and returns false. release()
 * closes the descriptor, which ends the lock, and hold() after a successful hold does nothing
 * until then.
 */
#include "platform/LogindSleepInhibitor.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

// How long logind may take to answer before the batch goes on without a lock.
constexpr int kReplyTimeoutMs = 5000;
constexpr const char* kSystemBus = "unix:path=/var/run/dbus/system_bus_socket";

struct BusError {
    DBusError error;
    BusError() { dbus_error_init(&error); }
    ~BusError() { dbus_error_free(&error); }
    bool set() const { return dbus_error_is_set(&error); }
    // Falls back to a fixed phrase when libdbus left the error unset, as when a call fails without
    // filling it in.
    std::string text() const { return set() ? std::string(error.name) + ": " + error.message : "no reason given"; }
};

// A private connection must be closed before its last reference is dropped; unref alone is not
// enough for one.
struct ConnectionClose {
    void operator()(DBusConnection* connection) const
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

}  // namespace

bool LogindSleepInhibitor::hold(const std::string& why, std::string& reason)
{
    if (held())
        return true;
    BusError error;
    // A private connection: closing it leaves any other user of the system
    // bus in this process alone. The address is read each time (libdbus
    // would keep the first one it saw).
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    Connection bus(dbus_connection_open_private(address && *address ? address : kSystemBus, &error.error));
    if (!bus || !dbus_bus_register(bus.get(), &error.error)) {
        reason = "no system bus (" + error.text() + ")";
        return false;
    }
    // Keeps a lost bus from ending the whole process.
    dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
    Message call(dbus_message_new_method_call("org.freedesktop.login1", "/org/freedesktop/login1",
                                              "org.freedesktop.login1.Manager", "Inhibit"));
    if (!call) {
        reason = "out of memory";
        return false;
    }
    const char* what = "sleep";
    const char* who = who_.c_str();
    const char* whyText = why.c_str();
    const char* mode = "block";
    if (!dbus_validate_utf8(whyText, nullptr) ||
        !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING, &who, DBUS_TYPE_STRING, &whyText,
                                  DBUS_TYPE_STRING, &mode, DBUS_TYPE_INVALID)) {
        reason = "the reason is not UTF-8 text";
        return false;
    }
    // Blocks this thread for up to kReplyTimeoutMs; no answer, a timeout and an error reply such
    // as a refused lock all give a null reply with error set.
    Message reply(dbus_connection_send_with_reply_and_block(bus.get(), call.get(), kReplyTimeoutMs, &error.error));
    if (!reply) {
        reason = "logind gave no sleep lock (" + error.text() + ")";
        return false;
    }
    int fd = -1;
    // The answer's single argument is the lock's descriptor.
    if (!dbus_message_get_args(reply.get(), &error.error, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID)) {
        reason = "logind's answer holds no lock (" + error.text() + ")";
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // fd_ is set only here, once the lock is in hand, so held() is never true for a lock that
    // failed part way.
    fd_ = fd;
    return true;
}

void LogindSleepInhibitor::release()
{
    // fd_ goes back to -1 in every case, so release() can run any number of times, as it does
    // again from the destructor.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
