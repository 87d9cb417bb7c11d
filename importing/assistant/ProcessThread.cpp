/*
 * Runs the conversion of the processing step. On the worker thread, Event_Run registers the thread
 * as the session's worker, finds the kind from the session's reader and calls that kind's process
 * method inside runWork, then raises finished. When process is called outside the body (inBody_
 * false), it wraps the conversion in runWork itself and, unless the run failed, writes the result
 * into the context at once.
 */
#include "importing/assistant/ProcessThread.h"

#include "platform/MainLoop.h"

namespace ImportSupport {

ProcessThread::ProcessThread(std::shared_ptr<ImportSession> importSession) : session(std::move(importSession)) {}

void ProcessThread::processFileFormatCSV() { process(FileKind::CSV); }
void ProcessThread::processFileFormatQIF() { process(FileKind::QIF); }
void ProcessThread::processFileFormatV2() { process(FileKind::Version2); }
void ProcessThread::processFileFormatV3() { process(FileKind::Version3); }
void ProcessThread::processFileFormatV33() { process(FileKind::Version33); }

void ProcessThread::process(FileKind kind) {
    auto convert = [this, kind] {
        ImportFormat format = ImportFormats::format(kind);
        // The unknown-format text alone does not fail a run that still holds a reader, since
        // failed() also needs an empty provider.
        if (!format.opened || !format.opened(session->provider) || !format.convert) {
            session->errors.emplace_back(ImportFormats::kUnknownFormatType);
            return;
        }
        format.convert(*session);
    };
    // Inside the body, Event_Run's runWork already catches failures, and the write stays pending
    // until commit.
    if (inBody_) {
        convert();
        return;
    }
    // Called directly (the migration): all or nothing on the caller's thread, the context left unsaved.
    platform::require(session, "The conversion has no import session.")->runWork(convert);
    // writePending catches a failing write itself and fails the run instead of raising.
    if (!session->failed()) session->writePending();
}

void ProcessThread::Event_Run() {
    if (session) {
        session->setWorker(selfAs<ProcessThread>());
        inBody_ = true;
        session->runWork([this] {
            std::optional<FileKind> kind = ImportFormats::kindOfProvider(session->provider);
            if (!kind) {
                session->errors.emplace_back(ImportFormats::kUnknownFormatType);
                return;
            }
            switch (*kind) {
                case FileKind::Version2: processFileFormatV2(); break;
                case FileKind::Version3: processFileFormatV3(); break;
                case FileKind::Version33: processFileFormatV33(); break;
                case FileKind::QIF: processFileFormatQIF(); break;
                case FileKind::CSV: processFileFormatCSV(); break;
            }
        });
        inBody_ = false;
    }
    // finished is raised whether or not there was a session and whether or not the run failed.
    if (finished_) platform::MainLoop::guard([this] { finished_(*this); });
}

}  // namespace ImportSupport
