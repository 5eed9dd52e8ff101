// The first half of a run: start-up, the configuration and its checks, the
// -qsaveopt files; the command-line walk follows.
#pragma once
#include "option_framework.h"

void startUp(int argc, char** argv);
void readAndCheckConfiguration();
// Reads the configuration and applies the stanza `stanzaName`: its options
// pass through the framework, then the attributes and the options take effect.
void readConfiguration(DriverCommandLineProcessor& processor);
void saveOptionsIfRequested();
// Temporaries that are kept are all there after the walk: the intermediate
// files are made now under -qkeeptmp, else by the first step given them.
void makeKeptIntermediateFiles();

// The working vector without "-qoptfile" and the "-qlistfmt..." words, which
// the framework has already taken; returns the new count.
int dropFrameworkWords(int count, char** words);
