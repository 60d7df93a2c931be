// The question before an existing file is replaced.
#ifndef TALLYMAR_SCREENS_OVERWRITE_QUESTION_H
#define TALLYMAR_SCREENS_OVERWRITE_QUESTION_H

// True when no file has the name, or the user answers Y to replacing it.
bool may_replace(const char* name);

#endif
