#pragma once
// The table's social objects: the room chat (chatManage) and the smileys and nudges (_TableSmileIcons), each made
// with the table screen and dropped with it.

#include "social/TableSmileIcons.h"
#include "social/chatManager.h"
