// Saving and loading the loan record's profile file, with the messages that say how it went.
#ifndef TALLYMAR_SCREENS_PROFILE_FILE_H
#define TALLYMAR_SCREENS_PROFILE_FILE_H

void save_profile_file(const char* name);
// True when the loan record now holds the file's loan.
bool load_profile_file(const char* name);

#endif
