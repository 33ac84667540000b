#pragma once
// A COM port driver played from a script, put in place of the system's calls
// (serial/comm_api_win.h): it acts as real drivers are documented to and as
// Wine's pseudo-terminals cannot. SetCommState checks a DCB as drivers do, a
// write waits as long as the COMMTIMEOUTS let it, a read can be held until
// it is cancelled, errors and error bits come when the test says, a port's
// name can vanish, an open can take seconds. The calls that set the line up
// are recorded in order.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace varnock::scripted {

struct PortScript {
    // What GetCommState reports before any SetCommState: another program's
    // leftovers. Valid, 9600 8N1, unless a test says otherwise.
    DCB heldState = defaultState();
    // CreateFileW takes this long (an outgoing Bluetooth port connecting).
    std::chrono::milliseconds openTime{0};
    // ReadFile waits in the driver until the read is cancelled.
    bool holdReads = false;
    // The device takes no byte: WriteFile waits as long as the write
    // timeouts let it (for ever without them), then returns short.
    bool stallWrites = false;

    static DCB defaultState();
};

class ScriptedDriver {
public:
    // Puts the driver in place of the system's calls; the destructor lets
    // every held call go and puts the system's calls back.
    ScriptedDriver();
    ~ScriptedDriver();
    ScriptedDriver(const ScriptedDriver&) = delete;
    ScriptedDriver& operator=(const ScriptedDriver&) = delete;

    // A port named "COMn" that exists from now on.
    void addPort(const QString& name, const PortScript& script = {});
    // The device is pulled out: the name is gone; reads go on giving 0 bytes.
    void removeName(const QString& name);
    // From now on ReadFile, or ClearCommError, fails with this error.
    void failReads(const QString& name, DWORD code);
    void failState(const QString& name, DWORD code);
    // Bytes the device sends, and ClearCommError bits reported once.
    void feed(const QString& name, const QByteArray& bytes);
    // Bytes the device sends once the line is set up (after an open's purge).
    void feedOnceSetUp(const QString& name, const QByteArray& bytes);
    void raiseErrors(const QString& name, DWORD bits);

    // "CreateFileW COM5", "SetCommState COM5 9600 8N1 dtr=1 rts=0",
    // "EscapeCommFunction COM5 SETDTR", "PurgeComm COM5", ... in call order.
    QStringList calls() const;
    // The state the port's driver holds now.
    DCB state(const QString& name) const;
    // Reads waiting in the driver now.
    int heldReads() const;

    // Lets every held read and write go, failing them (ERROR_OPERATION_ABORTED).
    void releaseAll();

    // The one driver in place, for the call table's functions.
    static ScriptedDriver* current();

    struct Port;
    struct Open;

    HANDLE createFile(LPCWSTR name, DWORD access);
    BOOL closeHandle(HANDLE handle);
    BOOL getCommState(HANDLE handle, LPDCB dcb);
    BOOL setCommState(HANDLE handle, const DCB* dcb);
    BOOL setCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts);
    BOOL setupComm(HANDLE handle);
    BOOL purgeComm(HANDLE handle, DWORD flags);
    BOOL escapeCommFunction(HANDLE handle, DWORD function);
    BOOL readFile(HANDLE handle, void* data, DWORD size, DWORD* got);
    BOOL writeFile(HANDLE handle, DWORD size, DWORD* written);
    BOOL clearCommError(HANDLE handle, DWORD* errors, COMSTAT* status);
    DWORD queryDosDevice(LPCWSTR name, LPWSTR target, DWORD size);
    BOOL cancelSynchronousIo(HANDLE thread);

private:
    Open* openOf(HANDLE handle);
    void record(const QString& call);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<QString, std::shared_ptr<Port>> m_ports;
    std::map<HANDLE, std::unique_ptr<Open>> m_opens;
    std::set<DWORD> m_blockedThreads;  // threads whose read or write waits in the driver
    std::set<DWORD> m_cancelledThreads;
    QStringList m_calls;
    int m_heldReads = 0;
    bool m_released = false;
    quintptr m_nextHandle = 0x7000;
};

// Installs a driver from VARNOCK_SCRIPTED_DRIVER, for a program built with
// it: "COM40" makes the port; after a colon, comma-separated,
// "feed=WINDOWS-PATH" has the device send that file's bytes,
// "overrun" raises CE_OVERRUN and CE_FRAME once and "stall" stalls writes. Nothing when unset.
void installFromEnvironment();

}  // namespace varnock::scripted
