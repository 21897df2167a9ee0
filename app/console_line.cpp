#include "app/console_line.h"

#include <cerrno>

#include "platform/console_hooks.h"
#include "platform/platform_hooks.h"
#include "platform/run_control.h"

ConsoleRead readConsoleLine(std::FILE* in, std::string& line, std::size_t keep) {
    line.clear();
    bool any = false, cut = false, dropping = false;
    ConsoleRead result = ConsoleRead::Line;
    // Set once: a read that succeeds leaves errno alone, and errno costs a call a character.
    errno = 0;
    flockfile(in);
    for (;;) {
        // One load a character: a signal is seen within the piece being read.
        if (platform::escapeSignalPending()) {
            if (platform::terminationSignal() != 0) {
                result = ConsoleRead::Terminated;
                break;
            }
            if (!any) {
                // Pressed while idle: it belongs to no command and to no line.
                platform::hooks().escapePending();
            } else {
                // Ctrl-C while a line arrives: the line is not run. The request stays pending
                // until the line ends, so a second Ctrl-C while an endless line arrives ends the
                // program.
                dropping = true;
            }
        }
        const int c = getc_unlocked(in);
        if (c == EOF) {
            if (std::ferror(in) && errno == EINTR) {
                std::clearerr(in);
                errno = 0;
                if (!any && !dropping && platform::terminationSignal() == 0) {
                    result = ConsoleRead::Interrupted;
                    break;
                }
                continue; // the signal is looked at above
            }
            if (std::ferror(in))
                result = ConsoleRead::Error;
            else if (!any)
                result = ConsoleRead::End;
            break;
        }
        any = true;
        if (c == '\n') break;
        if (dropping) continue;
        if (line.size() < keep)
            line += static_cast<char>(c);
        else if (!cut && c != ' ' && c != '\r') {
            line += static_cast<char>(c);
            cut = true;
        }
    }
    funlockfile(in);
    if (result == ConsoleRead::Line && dropping) return ConsoleRead::Dropped;
    if (result == ConsoleRead::Line && !cut && !line.empty() && line.back() == '\r')
        line.pop_back();
    return result;
}
