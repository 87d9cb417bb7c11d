/*
 * The file-check worker registers itself with the session, and inside runWork it runs the check of
 * the kind chosen by the file's name. After that it raises the finished handler through
 * MainLoop::guard. Each checkFileFormat method looks up its kind's entry at the time of the call,
 * so an entry swapped in through ImportFormats::replace is used by the next check.
 */
#include "importing/assistant/FileCheckThread.h"

#include "platform/MainLoop.h"

namespace ImportSupport {

FileCheckThread::FileCheckThread(std::shared_ptr<ImportSession> importSession) : session(std::move(importSession)) {
    setPriority(kCheckPriority);
}

void FileCheckThread::checkFileFormatCSV() { check(FileKind::CSV); }
void FileCheckThread::checkFileFormatQIF() { check(FileKind::QIF); }
void FileCheckThread::checkFileFormatV2() { check(FileKind::Version2); }
void FileCheckThread::checkFileFormatV3() { check(FileKind::Version3); }
void FileCheckThread::checkFileFormatV33() { check(FileKind::Version33); }

void FileCheckThread::check(FileKind kind) {
    ImportFormat format = ImportFormats::format(kind);
    // An empty check leaves the session as it is: no reader and no errors.
    if (format.check) format.check(*session);
}

void FileCheckThread::Event_Run() {
    // Without a session nothing is checked, but finished is still raised.
    if (session) {
        session->setWorker(selfAs<FileCheckThread>());
        session->runWork([this] {
            std::optional<FileKind> kind = ImportFormats::kindOfFile(session->file);
            if (!kind) {
                session->errors.emplace_back(ImportFormats::kUnsupportedFileType);
                return;
            }
            switch (*kind) {
                case FileKind::Version2: checkFileFormatV2(); break;
                case FileKind::Version3: checkFileFormatV3(); break;
                case FileKind::QIF: checkFileFormatQIF(); break;
                case FileKind::CSV: checkFileFormatCSV(); break;
                // Reached only through the version-3 check.
                case FileKind::Version33: checkFileFormatV33(); break;
            }
        });
    }
    // Reached after runWork returns, whether the check succeeded, failed or found no kind.
    if (finished_) platform::MainLoop::guard([this] { finished_(*this); });
}

}  // namespace ImportSupport
