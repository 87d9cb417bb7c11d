#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/canvas/Printing.h"

namespace platform::gtk {

// Printing through the desktop's printers: GTK's print dialog (with paper and orientation choices), then a
// GtkPrintJob for the chosen printer. "Print to File" is GTK's own file printer, so it writes PDF or PostScript
// wherever the dialog says.
//
// The page graphics draws each page into a recording of its own; when the job completes the pages go onto the
// printer's sheets the way the dialog asked (page ranges, odd or even sheets, reverse order, copies with or
// without collation, scale, several pages per sheet, orientation), the job is sent and the call waits until the
// printing system has taken it. A job in which nothing was drawn, or whose page range selects no page, is dropped
// without printing anything.
//
// The service works with whatever PlatformApplication is current: the dialogs are transient for its front
// window. Printer settings are not kept from one job to the next.
class DesktopPrintService : public PrintService {
public:
    // GTK's default page set-up: the locale's paper with that paper's usual margins.
    std::shared_ptr<PrinterSetup> newPrinterSetup() override;

    // The print dialog; the set-up (when given) seeds the paper and orientation and takes what the user chose.
    // Answers null when the user cancels. Throws RuntimeException when the job cannot be started.
    std::shared_ptr<PrinterGraphics> showPrintDialog(const std::shared_ptr<PrinterSetup>& setup) override;

    // The page set-up dialog: paper, orientation and the printer's margins for it, written into the set-up.
    // Cancelled, the set-up stays as it was.
    void showPageSetupDialog(const std::shared_ptr<PrinterSetup>& setup);

    // What the print dialog's Print button does, without the dialog: a job on the printer of that name with the
    // given print settings (GtkPrintSettings keys and values as GTK stores them, e.g. "output-uri",
    // "output-file-format", "print-pages", "page-ranges" (pages counted from 0), "page-set", "n-copies", "collate",
    // "reverse", "number-up", "scale"). For scripted printing and tests. Throws RuntimeException when no printer has
    // the name or the job cannot be started.
    std::shared_ptr<PrinterGraphics> startJob(const std::string& printerName,
                                              const std::map<std::string, std::string>& settings,
                                              const std::shared_ptr<PrinterSetup>& setup);
};

}  // namespace platform::gtk
