# Tests of the in-house controls, the dialog base and the progress windows.
ks_add_test(module_controls_draw SOURCES ControlsDrawTest.cpp LIBS ${KS_MODULE_TEST_LIBS})
ks_add_test(module_controls_panel SOURCES ControlsPanelTest.cpp LIBS ${KS_MODULE_TEST_LIBS})
ks_add_test(module_controls_button SOURCES ControlsButtonTest.cpp LIBS ${KS_MODULE_TEST_LIBS})
ks_add_test(module_controls_dialog SOURCES ControlsDialogTest.cpp LIBS ${KS_MODULE_TEST_LIBS})
ks_add_test(module_controls_progress SOURCES ControlsProgressTest.cpp LIBS ${KS_MODULE_TEST_LIBS})
add_dependencies(module_controls_progress servicelib)
ks_add_test(module_controls_chart SOURCES ControlsChartTest.cpp LIBS ${KS_MODULE_TEST_LIBS})
