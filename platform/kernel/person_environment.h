// The variables the reader sets for itself alone (the language of GTK's own texts, the page
// engine's renderer) and the environment a program it starts gets: the person's own, as it
// was before the reader changed it.
#pragma once

#include <string>
#include <vector>

// Sets a variable for the reader, as setenv does; the person's value (or its absence) is
// kept, once, for the programs the reader starts. Called before any thread reads the
// environment.
void VqSetReaderVariable(const char* name, const char* value, bool overwrite);

struct VqPersonVariable
{
    std::string name;
    bool set;          // the person had it
    std::string value; // the person's value when set
};

// The person's values of the variables the reader changed.
const std::vector<VqPersonVariable>& VqPersonVariables();

// The current environment ("NAME=value" each) with the person's values of those variables
// back in place of the reader's.
std::vector<std::string> VqPersonEnvironment();
