// The five menu sections.
#pragma once

void RunSectionA();
void RunSectionB();
void RunSectionC();
void RunSectionD(bool& summaryFlag, void*& quarterA, void*& quarterB, void*& quarterC,
                 void*& quarterD);
void RunSectionE();

// Each section keeps its own state between visits; these put it back as at program start.
void ResetSectionA();
void ResetSectionB();
void ResetSectionC();
void ResetSectionD();
