# JUCE settings shared by the plug-in and by the test host, which compiles JUCE on its own.
function(kerfmill_configure_juce_target target)
    target_compile_definitions(${target} PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_INCLUDE_FLAC_CODE=0
        JUCE_INCLUDE_OGGVORBIS_CODE=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        # Tests pump the message loop with runDispatchLoopUntil; the product runs no modal loop.
        JUCE_MODAL_LOOPS_PERMITTED=1)
    kerfmill_exempt_framework_audio_formats_from_shift_base(${target})
endfunction()

# The framework's FLAC reader shifts negative samples left (FlacReader::useSamples in
# juce_FlacAudioFormat.cpp). C++20 defines that shift, and gcc and clang compute it the same way
# in the C++17 we build; but the undefined-behaviour sanitizer reports it, and would end every
# FLAC load. So that one check (shift-base) is left out of the framework's audio-format code
# alone: every other check stays on there, and every check stays on everywhere else.
function(kerfmill_exempt_framework_audio_formats_from_shift_base target)
    if(KERFMILL_SANITIZE MATCHES "undefined" OR KERFMILL_FUZZ)
        set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_formats/juce_audio_formats.cpp"
            TARGET_DIRECTORY ${target}
            APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=shift-base)
    endif()
endfunction()
