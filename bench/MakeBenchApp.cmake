# Lays out the benchmark's application folder: the demo folder with the
# module replaced by its test build, which registers a page under a menu code.
# -DDEMO=<demo folder> -DAPP=<bench folder> -DMODULE=<test build of the module>
file(REMOVE_RECURSE ${APP})
file(COPY ${DEMO}/ DESTINATION ${APP})
file(COPY_FILE ${MODULE} ${APP}/AppModules/Kestra/libksMainView.so)
