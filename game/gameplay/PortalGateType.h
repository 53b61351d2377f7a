// Which way a world gate leads: to the next world of the catalogue or back to the previous one.
#pragma once

enum class PortalGateType { Next = 0, Previous = 1 };
