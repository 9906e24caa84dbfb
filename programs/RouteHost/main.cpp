// programs/RouteHost/main.cpp - entry of the workflow service.
#include "programs/RouteHost/route_host.h"

int main(int argc, char **argv)
{
    return RouteHostMain(argc, argv);
}
