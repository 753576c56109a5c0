# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The software-centre entry's releases, read from the Debian changelog so the two never differ:
# one <release> per entry, newest first, with its date and its items.

function(veltrano_xml_escape var text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

# "Fri, 18 Dec 2026 14:30:00 +0000" -> "2026-12-18".
function(veltrano_iso_date var rfc2822)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    if(NOT rfc2822 MATCHES "^[A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        message(FATAL_ERROR "changelog: a date that is not RFC 2822: ${rfc2822}")
    endif()
    list(FIND months "${CMAKE_MATCH_2}" month)
    math(EXPR month "${month} + 1")
    string(LENGTH "${CMAKE_MATCH_1}" digits)
    set(day "${CMAKE_MATCH_1}")
    if(digits EQUAL 1)
        set(day "0${day}")
    endif()
    if(month LESS 10)
        set(month "0${month}")
    endif()
    set(${var} "${CMAKE_MATCH_3}-${month}-${day}" PARENT_SCOPE)
endfunction()

# One item as a list entry, appended to VAR; an empty item adds nothing.
function(veltrano_append_item var item)
    if(NOT item STREQUAL "")
        veltrano_xml_escape(item "${item}")
        string(REPLACE "@SEMICOLON@" ";" item "${item}")
        set(${var} "${${var}}          <li>${item}</li>\n" PARENT_SCOPE)
    endif()
endfunction()

# veltrano_changelog_releases(VAR CHANGELOG): VAR holds the <release> elements.
function(veltrano_changelog_releases var changelog)
    # Semicolons would split the list of lines: each is held as a mark until its item is written.
    file(READ ${changelog} text)
    string(REPLACE ";" "@SEMICOLON@" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(xml "")
    set(items "")
    set(item "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
            set(version "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  \\* (.*)")
            veltrano_append_item(items "${item}")
            set(item "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^    (.*)")
            string(APPEND item " ${CMAKE_MATCH_1}")
        elseif(line MATCHES "^ -- .*  ([A-Z][a-z][a-z], .*)$")
            veltrano_append_item(items "${item}")
            veltrano_iso_date(date "${CMAKE_MATCH_1}")
            string(APPEND xml "    <release version=\"${version}\" date=\"${date}\">\n"
                              "      <description>\n        <ul>\n${items}"
                              "        </ul>\n      </description>\n    </release>\n")
            set(items "")
            set(item "")
        endif()
    endforeach()
    set(${var} "${xml}" PARENT_SCOPE)
endfunction()
