// The console driver's reader of standard input: one line at a time in bounded pieces, so that
// no input (a binary file, /dev/zero, a line that never ends) can take more memory than a
// command line, and a termination signal or Ctrl-C is seen while the input still arrives.
#pragma once

#include <cstdio>
#include <string>

enum class ConsoleRead {
    Line,        // `line` holds the next line (without its newline and trailing carriage return)
    End,         // end of input with nothing read
    Error,       // the read failed
    Terminated,  // a termination signal came while reading
    Interrupted, // Ctrl-C at the prompt, before anything of a line was read
    Dropped,     // Ctrl-C while a line arrived: the rest of it was read past and it is not run
};

// Reads the next line of `in`. At most `keep` characters of it are kept; when a character that
// is not blank lies beyond them, it is kept as one more, so that the command reader sees a line
// that lost text and marks it cut, as it does with a long macro line.
ConsoleRead readConsoleLine(std::FILE* in, std::string& line, std::size_t keep);
