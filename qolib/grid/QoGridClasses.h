#pragma once
// Registers the grid library's classes with the class registry (ClassRegistry.h), so that code can
// create and find them by name, and fills the report expression environment (DizaynAnaU.h). The
// program's start-up calls it, as does a test that creates these classes by name. Calling it again does
// nothing more. User-interface thread.

void RegisterQoGridClasses();
