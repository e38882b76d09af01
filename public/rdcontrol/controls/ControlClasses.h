#pragma once

// Registers every class of the control library that a window description can name with
// TClassRegistry, once per process; later calls do nothing. A form calls it when it is created,
// so that a description read into any form finds the classes it names. It also has the skin
// selectors redraw every form after re-skinning all.
void RegisterControlClasses();
