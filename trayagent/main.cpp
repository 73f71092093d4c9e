/*
 * Entry point: hands the arguments to RunTrayagent and returns its exit code.
 */
#include "trayagent/startup.h"

int main(int argc, char **argv)
{
    return trayagent::RunTrayagent(argc, argv);
}
