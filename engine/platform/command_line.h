// Splitting a command line into words.
#pragma once

constexpr int COMMAND_LINE_SLOTS = 128;

// Splits line in place at blanks, tabs and newlines (quotes have no meaning) into argv, which has
// COMMAND_LINE_SLOTS entries: the words, then a null entry. argc counts the words plus that null
// entry. Words beyond the 127th are ignored.
void split_command_line(char* line, int* argc, char** argv);
