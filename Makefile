# make demo: set up, build, and run the installer on a demo PC in the terminal (make demo35:
#            kzp35 on its own demo PC).
# make test: set up, build, and run every test, plain and under the sanitizers, with short
#            runs of the fuzzers and of the soak, and the Windows programs' tests under wine.
# make faults, make soak, make fuzz, make bench, make image-kills: the longer proofs and the
#            benchmark.
# make install (PREFIX, DESTDIR), make uninstall, make deb: kzp as a program of the system.
# make pictures: the README's pictures of the screens, in docs/.
# make windows, make windows-zip: kzp.exe and kzp35.exe cross-compiled with mingw-w64, and
#            their zip; make test-windows: their tests, run under wine.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
PACKAGES := g++ cmake make pkg-config libncurses-dev libgtest-dev tmux strace clang libclang-rt-dev \
	libpng-dev console-data scdoc man-db dpkg-dev \
	mtools dosfstools
# The Windows programs' cross-compiler and zlib, the wine and GoogleTest sources their tests
# run under and with, the font and licences their zip carries, and unzip for its test.
WINDOWS_PACKAGES := cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 googletest \
	console-data unzip
BUILD := build
WINDOWS := build-windows
ASAN := build-asan
FUZZ := build-fuzz
DEB := build-deb
SOAK_RUNS ?= 1000
FUZZ_RUNS ?= 2000000
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps programs build build-asan build-fuzz test test-plain test-asan test-fuzz test-soak \
	faults soak fuzz bench image-kills demo demo35 demo-hard demo-images install uninstall deb pictures clean \
	deps-windows windows windows-zip test-windows

all: build

# Installs the Debian packages of $(1) that are missing (as root, or through sudo), with the
# apt-get options $(2).
define install_missing
	@missing=""; for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $(2) $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

# Wine without its recommends: a console program run headless needs none of them.
deps-windows:
	$(call install_missing,$(WINDOWS_PACKAGES),--no-install-recommends)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKZP_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

build-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKZP_SANITIZE=ON -DKZP_TESTS=ON >/dev/null
	cmake --build $(ASAN) -j $(JOBS) -- --no-print-directory

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

test-asan: build-asan
	UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure --no-tests=error -j $(JOBS)

build-fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=Debug -DKZP_FUZZ=ON -DKZP_TESTS=OFF >/dev/null
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_options fuzz_dos_names fuzz_keys fuzz_mname \
	  fuzz_dosbox_conf \
	  -- --no-print-directory

test-fuzz: build-fuzz
	tools/fuzz/run.sh $(FUZZ) 20000

test-soak: build-asan
	$(ASAN)/tools/proof/soak $(ASAN) --runs 60

test: test-plain test-asan test-fuzz test-soak test-windows

# Every disk access of every operation in both builds, made to fail in each way in turn; it
# fails on any point that loses a set or does not settle, beyond the known ones. Then a kill
# at every disk access, and at every host call that changes a disk or a journal.
faults: build
	$(BUILD)/tools/proof/fault_matrix $(BUILD) --baseline tools/proof/baseline.txt
	KZP_EVERY_KILL=1 ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -R 'AKillAtADiskAccess|AKillBetweenTheHostCalls|AKillInTheRollback'

# Random spoiled disks and random keys, under the sanitizers.
soak: build-asan
	$(ASAN)/tools/proof/soak $(ASAN) --runs $(SOAK_RUNS)

fuzz: build-fuzz
	tools/fuzz/run.sh $(FUZZ) $(FUZZ_RUNS)

bench: build
	tools/bench/run.sh $(BUILD)

# A floppy install on disk images killed at every disk access in turn, both builds.
# Some ten minutes: the test program runs it whole, without ctest's time limit.
image-kills: build
	KZP_IMAGE_KILLS=all $(BUILD)/tests/e2e_tests --gtest_filter='*ImageKills*'

# Only the two programs and their manual page, for the demo and the install.
programs: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKZP_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target kzp kzp35 man_pages -- --no-print-directory

# The programs, the manual page, the bash completion, the README, the licences and the
# changelog under $(PREFIX), inside $(DESTDIR) when given. $(BUILD)/installed.txt lists the prefix and DESTDIR, the files put
# there and the folders made, for make uninstall.
install: programs
	dist/install.sh $(BUILD) $(BUILD)/installed.txt "$(PREFIX)" "$(DESTDIR)"

# Removes what the last make install put in place, under the PREFIX and DESTDIR it used, and
# the folders it made where they are empty; never a folder above that prefix.
uninstall:
	@dist/uninstall.sh $(BUILD)/installed.txt

# A Debian package of the same files under /usr, in $(BUILD). It is built in a folder of its
# own with no tests, where cpack's install step builds nothing beyond what is listed here:
# the programs and the pages.
deb: deps
	cmake -S . -B $(DEB) -DCMAKE_BUILD_TYPE=Release -DKZP_TESTS=OFF \
	  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
	cmake --build $(DEB) -j $(JOBS) --target kzp kzp35 man_pages -- --no-print-directory
	cpack -G DEB --config $(DEB)/CPackConfig.cmake -B $(BUILD)

# The pictures of the screens that the README shows.
pictures: programs
	tools/make_pictures.sh $(BUILD) docs

# A floppy drive A: with the Scenario Installation Disk and three game disks to swap.
demo: programs
	tools/make_demo_pc.sh demo-pc
	$(BUILD)/kzp --floppy A:demo-pc/install,demo-pc/game2,demo-pc/game3,demo-pc/game4

# The same installer started from the installation disk with the game on a hard disk C:.
demo-hard: programs
	tools/make_demo_pc.sh demo-pc
	$(BUILD)/kzp --floppy A:demo-pc/install --fixed C:demo-pc/hard

# The floppy install of make demo with the floppies as disk images made with mformat.
demo-images: programs
	tools/make_demo_images.sh demo-pc
	$(BUILD)/kzp --floppy A:demo-pc/install.img,demo-pc/game2.img,demo-pc/game3.img,demo-pc/game4.img

# The floppy install of kzp35 on a demo PC of its own, with its Game Disks #1 and #2 to swap.
demo35: programs
	tools/make_demo_pc.sh demo-pc35 kzp35
	$(BUILD)/kzp35 --floppy A:demo-pc35/install,demo-pc35/game1,demo-pc35/game2

# kzp.exe and kzp35.exe, linked statically, from the same sources through the mingw-w64
# toolchain file, in $(WINDOWS); make windows-zip packs them with the README, the font and
# the licences as $(WINDOWS)/kzp-1.0-windows-x86_64.zip.
windows: deps-windows
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=dist/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DKZP_TESTS=OFF >/dev/null
	cmake --build $(WINDOWS) -j $(JOBS) --target kzp kzp35 -- --no-print-directory

windows-zip: windows
	cpack -G ZIP --config $(WINDOWS)/CPackConfig.cmake -B $(WINDOWS)

# The Windows programs' tests under wine, in one wine prefix made once in $(WINDOWS)/wine:
# the cross-built tests of the seam's Windows host, of the console's keys and the unit tests of
# the other folders (ctest in $(WINDOWS), with wine as the emulator that runs each), then
# kzp.exe and kzp35.exe run headless beside the Linux programs on copies of the same PCs, and
# from their zip ($(BUILD)/tests/wine_tests).
WINE := /usr/lib/wine/wine64
WINE_ENV := WINEDEBUG=-all WINEPREFIX=$(CURDIR)/$(WINDOWS)/wine
test-windows: windows-zip build
	cmake -S . -B $(WINDOWS) -DKZP_TESTS=ON -DCMAKE_CROSSCOMPILING_EMULATOR=$(WINE) >/dev/null
	cmake --build $(WINDOWS) -j $(JOBS) -- --no-print-directory
	@[ -d $(WINDOWS)/wine ] || $(WINE_ENV) $(WINE) wineboot --init >/dev/null 2>&1
	$(WINE_ENV) ctest --test-dir $(WINDOWS) --output-on-failure --no-tests=error
	$(WINE_ENV) KZP_WINE=$(WINE) KZP_WINDOWS_DIR=$(CURDIR)/$(WINDOWS) \
	  KZP_WINDOWS_ZIP=$(CURDIR)/$(WINDOWS)/kzp-1.0-windows-x86_64.zip $(BUILD)/tests/wine_tests

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) $(DEB) $(WINDOWS) demo-pc demo-pc35
