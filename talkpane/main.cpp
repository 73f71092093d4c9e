/*
 * Entry point that hands the command line to RunTalkpane.
 */
#include "talkpane/chatstartup.h"

int main(int argc, char **argv)
{
    return talkpane::RunTalkpane(argc, argv);
}
