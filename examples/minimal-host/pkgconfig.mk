# The same host built with pkg-config instead of CMake:
#   make -f pkgconfig.mk
# (PKG_CONFIG_PATH=<prefix>/lib/<triplet>/pkgconfig for a prefix other than /usr).
PKGS := virededurerozu hostplatform
MODULE_FILE := $(shell pkg-config --variable=module virededurerozu)

# Qt's headers refuse code that is not position independent (Qt is built with
# reduced relocations), and Qt's .pc files do not say so: -fPIC is ours to add.
CXXFLAGS ?= -O2
CXXFLAGS += -std=c++17 -fPIC $(shell pkg-config --cflags $(PKGS))
CPPFLAGS += -DVDR_MODULE_FILE='"$(MODULE_FILE)"'
LDLIBS += $(shell pkg-config --libs $(PKGS))

minimal-host: main.cpp $(wildcard *.h)
	$(CXX) $(CPPFLAGS) $(CXXFLAGS) main.cpp -o $@ $(LDFLAGS) $(LDLIBS)
